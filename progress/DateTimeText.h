#pragma once

#include <chrono>
#include <optional>
#include <string>

// The saved dates: the device's local date and time as "YYYY-MM-DD HH:MM:SS", to the second.
class DateTimeText {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static std::string Format(TimePoint t);
    // nullopt for a text not in that form or naming no real date. Also reads the US device text
    // of older saves ("12/31/2023 11:59:58 PM"); writing always uses the form above.
    static std::optional<TimePoint> Parse(const std::string& text);
    static bool SameLocalDate(TimePoint a, TimePoint b);
    // -1, 0 or 1 as a's local calendar date is before, equal to or after b's.
    static int CompareLocalDates(TimePoint a, TimePoint b);
};
