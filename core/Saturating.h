#pragma once

#include <algorithm>
#include <climits>

// Currencies and counters are ints that a save, a reward or years of play can push to the edge of
// their range; an addition stops at the edge instead of wrapping around to the other end. Unless
// told otherwise the range is that of a balance or a count: 0 up to the largest int.
constexpr int SaturatingAdd(int value, long long amount, int lo = 0, int hi = INT_MAX) {
    const long long v = std::clamp<long long>(value, lo, hi);
    if (amount >= 0) return static_cast<int>(amount >= hi - v ? hi : v + amount);
    return static_cast<int>(amount <= lo - v ? lo : v + amount);
}
