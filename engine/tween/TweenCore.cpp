/*
 * Moves a tween along its timeline of delay, loops and completion. GotoElapsed starts the tween
 * when the delay is over, steps through each loop end it passes and then places the value inside
 * the current loop; CompleteNow reuses it for a finite number of loops. Setters and callbacks run
 * in between and may kill the tween, so Dead is asked again before the next step.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <limits>

namespace engine::detail {

double TweenCore::TotalDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + LoopDuration() * std::max(loops, 1);
}

bool TweenCore::Dead() {
    if (killed) return true;
    if (AnyTargetLost()) {
        killed = true;
        return true;
    }
    return false;
}

bool TweenCore::Fire(const std::function<void()>& callback) {
    if (callback) {
        // The callback may replace itself (SetOnComplete) while it runs.
        std::function<void()> keep = callback;
        keep();
    }
    return !Dead();
}

void TweenCore::GotoElapsed(double e) {
    if (!Alive() || Dead()) return;
    elapsed = e;
    if (e + EPS < delay) return;
    if (!started) {
        started = true;
        Startup();
        if (Dead()) return;
    }
    const int loopCount = loops == 0 ? 1 : loops;
    const double d = LoopDuration();
    const double t = std::max(0.0, e - delay);
    // A loop without length completes at once, even with endless loops, which would otherwise
    // never leave the while below.
    if (d <= 0) {
        ApplyLoopTime(0);
        if (Dead()) return;
        completedLoops = std::max(loopCount, 1);
        if (!Fire(onStepComplete)) return;
        complete = true;
        Fire(onComplete);
        return;
    }
    // One long step can end several loops: with d = 1, two loops and t = 2.5, completedLoops goes
    // to 1, then to 2, and the tween completes.
    while (t + EPS >= (completedLoops + 1) * d) {
        ApplyLoopTime(d);
        if (Dead()) return;
        ++completedLoops;
        if (!Fire(onStepComplete)) return;
        if (loopCount > 0 && completedLoops >= loopCount) {
            complete = true;
            Fire(onComplete);
            return;
        }
        if (loopType == LoopType::Incremental) {
            ShiftIncrement();
        } else {
            OnLoopRestart();
        }
    }
    // EPS can count a loop slightly early, which leaves the difference just below 0; the clamp
    // absorbs that.
    ApplyLoopTime(std::clamp(t - completedLoops * d, 0.0, d));
}

void TweenCore::CompleteNow() {
    if (!Alive() || Dead()) return;
    if (loops >= 0) {
        GotoElapsed(TotalDuration());
        return;
    }
    if (!started) {
        started = true;
        Startup();
        if (Dead()) return;
    }
    ApplyLoopTime(LoopDuration());
    if (Dead()) return;
    complete = true;
    Fire(onComplete);
}

void TweenCore::Rewind() {
    elapsed = 0;
    completedLoops = 0;
    complete = false;
    if (started && !AnyTargetLost()) ApplyLoopTime(0);
}

}  // namespace engine::detail
