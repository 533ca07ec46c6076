#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// A handle to a running tween. Copies refer to the same tween; every call on a handle whose tween
// has ended (completed, killed or lost its target) does nothing, so handles may be kept freely.
// Settings made after the tween has started take effect where they still can (ease, callbacks,
// loop count); a delay only counts before the start. Configure a tween before putting it into a
// sequence: the sequence lays out its timeline from the tween's delay, duration and loops.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<detail::TweenCore>& core) : core_(core) {}

    // Still running (not completed, not killed, target alive).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    bool IsSequence() const;
    // Seconds played, delay excluded, over all loops so far.
    float Elapsed() const;
    // Length of one loop.
    float Duration() const;
    int CompletedLoops() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `loops` -1 plays forever; 0 and 1 play once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // True: runs on unscaled (real) time, so it plays while the game is paused.
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetId(std::string id);
    // Binds the tween to an object: it can be killed by it and ends quietly (no callbacks) once
    // the object is destroyed. Transform tweens are bound to their game object already.
    Tween& SetTarget(const Object* target);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // After the last loop; never for endless loops unless completed by hand.
    Tween& OnComplete(std::function<void()> callback);
    // After every loop, the last one included (before OnComplete).
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Ends the tween; with `complete` it first jumps to its end and fires its completion.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool operator==(const Tween& o) const { return Lock() == o.Lock(); }

protected:
    std::shared_ptr<detail::TweenCore> Lock() const;

private:
    friend class Sequence;
    std::weak_ptr<detail::TweenCore> core_;
};

}  // namespace engine
