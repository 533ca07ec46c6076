#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType {
    Restart,      // every loop plays from the start value again
    Yoyo,         // every other loop plays backwards (single tweens only)
    Incremental,  // every loop continues from where the last one ended (single tweens only)
};

namespace detail {

// The running state of a tween or sequence. Owned by the tween manager (top-level) or by the
// sequence it was put into; callers only ever hold weak handles to it.
class TweenCore {
public:
    // Float frame times drift against decimal durations; this slack lets 60 x 1/60 s end a 1 s
    // tween on its last frame.
    static constexpr double EPS = 1e-6;

    virtual ~TweenCore() = default;

    std::string id;
    const Object* target = nullptr;  // compared only, never dereferenced
    std::shared_ptr<ObjectHandle> targetAlive;
    double delay = 0;
    int loops = 1;  // -1 loops forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool relative = false;
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;

    bool killed = false;
    bool complete = false;
    bool nested = false;
    bool paused = false;
    bool started = false;
    std::uint64_t createdFrame = 0;
    double elapsed = 0;  // seconds since creation, delay included
    int completedLoops = 0;

    virtual bool IsSequence() const { return false; }
    virtual double LoopDuration() const = 0;
    // Delay plus all loops; infinite for endless loops.
    double TotalDuration() const;
    bool Alive() const { return !killed && !complete; }
    bool TargetLost() const { return targetAlive && !targetAlive->alive; }
    virtual bool AnyTargetLost() const { return TargetLost(); }
    // The target's handle decides, not its address alone: a new object can reuse a dead
    // target's address.
    virtual bool RefersTo(const Object* o) const {
        return o && target == o && (!targetAlive || targetAlive == o->Handle());
    }

    // Moves to `e` seconds since the start (delay included), applying values and firing callbacks
    // in time order. A lost target ends the tween quietly.
    void GotoElapsed(double e);
    // Jumps to the end (of the current loop when looping forever) and fires the completion.
    void CompleteNow();
    // Back to the state before the first frame, keeping captured start values (a looping parent
    // sequence starts a new loop).
    virtual void Rewind();

protected:
    // Returns true when the tween must stop now (killed by a callback, or its target was lost).
    bool Dead();
    bool Fire(const std::function<void()>& callback);
    virtual void Startup() = 0;
    // Applies the state at `local` seconds into the current loop (0..LoopDuration()).
    virtual void ApplyLoopTime(double local) = 0;
    virtual void OnLoopRestart() {}
    virtual void ShiftIncrement() {}
};

}  // namespace detail
}  // namespace engine
