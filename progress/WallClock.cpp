/*
 * Reads the system clock unless the calling thread has fixed a time.
 */
#include "progress/WallClock.h"

namespace {
thread_local std::optional<WallClock::TimePoint> fixed;
}  // namespace

WallClock::TimePoint WallClock::Now() {
    return fixed ? *fixed : std::chrono::system_clock::now();
}

void WallClock::Set(std::optional<TimePoint> t) {
    fixed = t;
}

void WallClock::Advance(std::chrono::system_clock::duration by) {
    // Also freezes a clock that was still running.
    fixed = Now() + by;
}
