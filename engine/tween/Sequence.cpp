/*
 * Edits a timeline through a handle. EditableCore admits a live sequence that has not started, and
 * tweens also pass through Place, which checks and claims them before the core stores them. A
 * refused edit leaves the timeline as it was and still returns the handle, so a chain of calls
 * carries on.
 */
#include "engine/tween/Sequence.h"

#include "engine/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine {

Sequence::Sequence(const std::shared_ptr<detail::SequenceCore>& core)
    : Tween(std::static_pointer_cast<detail::TweenCore>(core)) {}

std::shared_ptr<detail::SequenceCore> Sequence::EditableCore() const {
    auto core = Lock();
    if (!core || !core->IsSequence()) return nullptr;
    if (core->started || core->elapsed > 0) {
        Log::Warning("A sequence cannot be changed once it has started");
        return nullptr;
    }
    return std::static_pointer_cast<detail::SequenceCore>(core);
}

bool Sequence::Place(double at, const Tween& tween) {
    auto seq = EditableCore();
    if (!seq) return false;
    auto child = tween.Lock();
    if (!child) return false;
    if (child == std::static_pointer_cast<detail::TweenCore>(seq) || child->nested ||
        child->started || child->elapsed > 0) {
        Log::Warning("Only a fresh tween that is in no other sequence can join a sequence");
        return false;
    }
    // This has to happen before Insert, which reads the child's total duration to work out where
    // the timeline ends.
    if (child->loops < 0) {
        Log::Warning("A tween inside a sequence cannot loop forever; it plays once");
        child->loops = 1;
    }
    // From here on the child's own handle refuses SetDelay, SetLoops and Kill, so the layout
    // computed by Insert stays valid.
    child->nested = true;
    seq->Insert(at, child);
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    // After a 2 s tween and a 0.5 s interval, the next tween starts at 2.5.
    if (auto seq = EditableCore()) Place(seq->duration(), tween);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    // Only tweens move lastStart(); after an interval or a callback, Join still lines up with the
    // last tween placed.
    if (auto seq = EditableCore()) Place(seq->lastStart(), tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    Place(atSeconds, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = EditableCore()) seq->ExtendTo(seq->duration() + (seconds > 0 ? seconds : 0));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto seq = EditableCore()) seq->InsertCallback(seq->duration(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto seq = EditableCore()) seq->InsertCallback(atSeconds, std::move(callback));
    return *this;
}

}  // namespace engine
