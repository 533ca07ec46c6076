#include "progress/DateTimeText.h"

#include <cstdio>
#include <ctime>

namespace {

std::tm Local(DateTimeText::TimePoint t) {
    std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    return tm;
}

}  // namespace

std::string DateTimeText::Format(TimePoint t) {
    std::tm tm = Local(t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

namespace {

// Saves written by the phone builds hold the device's own format; the common one among them, the
// US "12/31/2023 11:59:58 PM", is unambiguous thanks to its AM/PM and is read as well. Day-first
// formats are not: 05/12 could be either date, and a wrong date would move the energy credit.
bool ParseUsDeviceText(const std::string& text, int& y, int& mo, int& d, int& h, int& mi, int& s) {
    char half[3] = {0};
    int used = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d %2[APM]%n", &mo, &d, &y, &h, &mi, &s,
                    half, &used) != 7 ||
        used != static_cast<int>(text.size()))
        return false;
    const std::string marker(half);
    if ((marker != "AM" && marker != "PM") || h < 1 || h > 12) return false;
    if (h == 12) h = 0;
    if (marker == "PM") h += 12;
    return true;
}

}  // namespace

std::optional<DateTimeText::TimePoint> DateTimeText::Parse(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    const bool stored = text.size() == 19 && std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c",
                                                         &y, &mo, &d, &h, &mi, &s, &tail) == 6;
    if (!stored && !ParseUsDeviceText(text, y, mo, d, h, mi, s)) return std::nullopt;
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 ||
        mi < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    std::tm asked = tm;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime moves 31 February on to March; such a text names no real date.
    if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon) return std::nullopt;
    // A year beyond what the clock can count (2262 in nanoseconds) would overflow it.
    using Seconds = std::chrono::seconds;
    const auto latest = std::chrono::duration_cast<Seconds>(TimePoint::duration::max()).count();
    if (t >= latest) return std::nullopt;
    return std::chrono::system_clock::from_time_t(t);
}

int DateTimeText::CompareLocalDates(TimePoint a, TimePoint b) {
    std::tm x = Local(a);
    std::tm y = Local(b);
    if (x.tm_year != y.tm_year) return x.tm_year < y.tm_year ? -1 : 1;
    if (x.tm_yday != y.tm_yday) return x.tm_yday < y.tm_yday ? -1 : 1;
    return 0;
}

bool DateTimeText::SameLocalDate(TimePoint a, TimePoint b) {
    return CompareLocalDates(a, b) == 0;
}
