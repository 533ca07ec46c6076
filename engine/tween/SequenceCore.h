#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

// A timeline of tweens and callbacks. Its own time runs linearly; every child applies its own
// ease. When one frame crosses several points of the timeline, they happen in time order.
class SequenceCore : public TweenCore {
public:
    struct Item {
        double at;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
    };

    bool IsSequence() const override { return true; }
    double LoopDuration() const override { return duration_; }
    bool AnyTargetLost() const override;
    bool RefersTo(const Object* o) const override;
    void Rewind() override;

    // Timeline edits; only before the sequence starts.
    void Insert(double at, std::shared_ptr<TweenCore> tween);
    void InsertCallback(double at, std::function<void()> callback);
    void ExtendTo(double end) { duration_ = std::max(duration_, end); }
    double duration() const { return duration_; }
    double lastStart() const { return lastStart_; }

protected:
    void Startup() override {}
    void ApplyLoopTime(double local) override;
    void OnLoopRestart() override;

private:
    void StepTo(double local);

    std::vector<Item> items_;
    double duration_ = 0;
    double lastStart_ = 0;
    double lastLocal_ = -1;  // timeline position already applied in this loop; -1 before it
};

}  // namespace engine::detail
