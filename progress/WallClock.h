#pragma once

#include <chrono>
#include <optional>

// The device's date and time for what follows the real clock (the shop's ad countdowns). Tests
// set it to walk across a day without waiting.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    // Fixes this thread's clock at `t` (nullopt: the real clock again).
    static void Set(std::optional<TimePoint> t);
    static void Advance(std::chrono::system_clock::duration by);
};
