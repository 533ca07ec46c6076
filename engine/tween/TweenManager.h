#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// Runs the tweens of one game after the frame's Updates and named actions. A tween made during a
// frame starts counting from that frame's time, so it first moves on the next frame; one made
// before the first frame moves on the first. Tweens on scaled time stand still at time scale 0.
class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    void FrameUpdate() override;

    // Takes a new tween into the running set.
    void Add(const std::shared_ptr<detail::TweenCore>& tween);

    // Kill the running tweens bound to `target` (a sequence counts when any of its tweens is), or
    // with the id; with `complete` they jump to their end and fire their completion first.
    // Return how many were ended.
    int Kill(const Object* target, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    bool IsTweening(std::string_view id) const;
    std::size_t ActiveCount() const;

    // Room for this many tweens and sequences without growing mid-match.
    void SetCapacity(std::size_t tweens, std::size_t sequences);
    // The ease of tweens that set none.
    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    World& world() const { return world_; }

private:
    template <class Match>
    int KillWhere(Match match, bool complete);
    void Compact();

    World& world_;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    Ease defaultEase_ = Ease::OutQuad;
    int updating_ = 0;
};

}  // namespace engine
