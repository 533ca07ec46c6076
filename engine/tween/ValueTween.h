/*
 * Turns a position within a loop into a value and writes it through a setter. The AddValue,
 * SubValue and LerpValue overloads give ValueTween the same arithmetic for float, Vec2, Vec3 and
 * Color, so a further value type needs all three. TweenCore drives the calls: Startup fixes both
 * ends, ApplyLoopTime writes a value between them, and ShiftIncrement moves both ends on between
 * incremental loops.
 */
#pragma once

#include <algorithm>
#include <functional>

#include "engine/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

inline float AddValue(float a, float b) {
    return a + b;
}
inline Vec2 AddValue(Vec2 a, Vec2 b) {
    return a + b;
}
inline Vec3 AddValue(Vec3 a, Vec3 b) {
    return a + b;
}
inline Color AddValue(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline float SubValue(float a, float b) {
    return a - b;
}
inline Vec2 SubValue(Vec2 a, Vec2 b) {
    return a - b;
}
inline Vec3 SubValue(Vec3 a, Vec3 b) {
    return a - b;
}
inline Color SubValue(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline float LerpValue(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 LerpValue(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 LerpValue(Vec3 a, Vec3 b, float t) {
    return Vec3::Lerp(a, b, t);
}
inline Color LerpValue(Color a, Color b, float t) {
    return Color::Lerp(a, b, t);
}

// A tween of one value reached through a getter and a setter. The start value is read when the
// tween starts (after its delay), so chained tweens continue from wherever the last one ended.
template <class T>
class ValueTween : public TweenCore {
public:
    // A negative duration counts as 0, so the tween jumps to its end as soon as the delay is over.
    ValueTween(std::function<T()> get, std::function<void(T)> set, T endValue, float duration)
        : getter_(std::move(get)),
          setter_(std::move(set)),
          endValue_(endValue),
          duration_(std::max(0.0f, duration)) {}

    double LoopDuration() const override { return duration_; }

protected:
    void Startup() override {
        from_ = getter_ ? getter_() : T{};
        // A relative tween that starts at 3 with an end value of 2 runs to 5.
        to_ = relative ? AddValue(from_, endValue_) : endValue_;
    }
    void ApplyLoopTime(double local) override {
        if (!setter_) return;
        double frac = duration_ > 0 ? std::clamp(local / duration_, 0.0, 1.0) : 1.0;
        // Odd loops mirror the time before easing: a quarter into the second loop, frac becomes
        // 0.75 and gives the same value as the forward loop at that point.
        if (loopType == LoopType::Yoyo && completedLoops % 2 == 1) frac = 1 - frac;
        // Both ends bypass the ease, so the setter receives exactly to_ or from_ there.
        if (frac >= 1) {
            setter_(to_);
        } else if (frac <= 0) {
            setter_(from_);
        } else {
            setter_(LerpValue(from_, to_, EaseValue(ease, static_cast<float>(frac))));
        }
    }
    void ShiftIncrement() override {
        // The step must be taken before from_ changes: a loop from 2 to 5 is followed by one from
        // 5 to 8.
        T step = SubValue(to_, from_);
        from_ = to_;
        to_ = AddValue(to_, step);
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T endValue_;
    T from_{};
    T to_{};
    double duration_;
};

}  // namespace engine::detail
