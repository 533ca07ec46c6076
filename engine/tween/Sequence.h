#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
class SequenceCore;
}

// A handle to a timeline of tweens, intervals and callbacks. Build it before its first frame:
// edits after it started are refused with a warning. A tween put into a sequence leaves the
// manager and plays on the sequence's time (its own SetUpdate is ignored); it cannot loop
// forever there. A sequence ends quietly when the target of any of its tweens is destroyed.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<detail::SequenceCore>& core);

    // At the current end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the item added last, so the two play together.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

    Sequence& SetDelay(float seconds) { return Same(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Same(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool unscaledTime) { return Same(Tween::SetUpdate(unscaledTime)); }
    Sequence& SetId(std::string id) { return Same(Tween::SetId(std::move(id))); }
    Sequence& SetTarget(const Object* target) { return Same(Tween::SetTarget(target)); }
    Sequence& OnComplete(std::function<void()> cb) {
        return Same(Tween::OnComplete(std::move(cb)));
    }
    Sequence& OnStepComplete(std::function<void()> cb) {
        return Same(Tween::OnStepComplete(std::move(cb)));
    }

private:
    Sequence& Same(Tween&) { return *this; }
    std::shared_ptr<detail::SequenceCore> EditableCore() const;
    bool Place(double at, const Tween& tween);
};

}  // namespace engine
