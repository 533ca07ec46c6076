/*
 * Reads and changes a tween through a weak handle. Calls go through Lock, so an ended tween yields
 * false, zero or no effect. Once a tween is nested in a sequence, changes to its delay or loops
 * and attempts to kill it are refused with a warning, because the sequence has already laid out
 * its time.
 */
#include "engine/tween/Tween.h"

#include "engine/Log.h"

namespace engine {

// The returned pointer keeps the core in existence for the length of the call, even if its other
// owners let go. For a sequence, one lost target among its children is enough to give null.
std::shared_ptr<detail::TweenCore> Tween::Lock() const {
    auto core = core_.lock();
    if (core && (!core->Alive() || core->AnyTargetLost())) return nullptr;
    return core;
}

bool Tween::IsActive() const {
    return Lock() != nullptr;
}

bool Tween::IsPlaying() const {
    auto core = Lock();
    // Looks at this core's own flag only, so a child of a paused sequence can still report true.
    return core && !core->paused;
}

bool Tween::IsSequence() const {
    auto core = Lock();
    return core && core->IsSequence();
}

float Tween::Elapsed() const {
    auto core = Lock();
    if (!core) return 0;
    // Negative during the delay, hence the clamp: with a delay of 0.5, an elapsed time of 0.3
    // gives 0 and 2 gives 1.5.
    double played = core->elapsed - core->delay;
    return played > 0 ? static_cast<float>(played) : 0.0f;
}

float Tween::Duration() const {
    auto core = Lock();
    return core ? static_cast<float>(core->LoopDuration()) : 0.0f;
}

int Tween::CompletedLoops() const {
    auto core = Lock();
    return core ? core->completedLoops : 0;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Lock()) {
        if (core->IsSequence()) {
            Log::Warning("A sequence plays its timeline linearly; set the ease on its tweens");
        } else {
            core->ease = ease;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto core = Lock()) {
        if (core->nested) {
            Log::Warning("Set the delay of a tween before putting it into a sequence");
            return *this;
        }
        // A negative delay counts as none.
        core->delay = seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto core = Lock()) {
        if (core->IsSequence() && type != LoopType::Restart) {
            Log::Warning(
                "A sequence loops by restarting only; yoyo and incremental loops apply to "
                "single tweens");
            // Only the loop type is replaced; the requested count still applies.
            type = LoopType::Restart;
        }
        if (core->nested) {
            Log::Warning("Set the loops of a tween before putting it into a sequence");
            return *this;
        }
        // Any negative count is stored as -1, the endless value.
        core->loops = loops < 0 ? -1 : loops;
        core->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto core = Lock()) core->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (auto core = Lock()) core->id = std::move(id);
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (auto core = Lock()) {
        // The pointer and its handle change together, and a null target clears both.
        core->target = target;
        core->targetAlive = target ? target->Handle() : nullptr;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (auto core = Lock()) core->relative = relative;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // A later call replaces the earlier callback; the two are not chained.
    if (auto core = Lock()) core->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    if (auto core = Lock()) core->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::Pause() {
    if (auto core = Lock()) core->paused = true;
    return *this;
}

Tween& Tween::Play() {
    if (auto core = Lock()) core->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    auto core = Lock();
    if (!core) return;
    if (core->nested) {
        Log::Warning("A tween inside a sequence ends with its sequence; kill the sequence instead");
        return;
    }
    // Completion runs before the tween is marked killed. The local pointer keeps the core valid
    // for the write that follows, whatever the callbacks release.
    if (complete) core->CompleteNow();
    core->killed = true;
}

}  // namespace engine
