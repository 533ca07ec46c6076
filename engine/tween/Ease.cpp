/*
 * Turns linear progress into eased progress. EaseValue settles both ends first, then picks a
 * formula by enum value. Many Out and InOut curves are mirrored from an In formula, while elastic
 * and bounce are written as Out curves and their In forms are derived from those.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;
// InOut halves its curve's height, and the overshoot with it, so the in-out back curve uses this
// larger constant.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas of equal steepness that meet at 1. The second has its low point of 0.75 at t =
// 1.5 / D and is back at 1 when t = 2 / D, since N * (0.5 / D)^2 is 0.25.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1 / D) return N * t * t;
    if (t < 2 / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// A sine wave with a period of 0.3 whose height halves every 0.1 of t. At t = 0 the sine is -1, so
// the result is 0; at t = 1 it is still about 0.0005 above 1, which EaseValue's end check hides.
float OutElastic(float t) {
    constexpr float C = 2 * PI / 3;
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * C) + 1;
}

// InOut curves built from an In curve: first half speeds up, second half mirrors it.
template <class F>
float InOut(F in, float t) {
    // The halves meet at 0.5 because in(1) is 1. With a square, t = 0.75 gives 1 - 0.25 / 2 =
    // 0.875.
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}
}  // namespace

// The first test is negated so that NaN also gives 0.
float EaseValue(Ease ease, float t) {
    // The ends are exact so that a tween lands on its end value.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    auto power = [](int n) { return [n](float x) { return std::pow(x, static_cast<float>(n)); }; };
    auto inSine = [](float x) { return 1 - std::cos(x * PI / 2); };
    // At x = 0 this is about 0.001, not 0, so the curve relies on the end checks above.
    auto inExpo = [](float x) { return std::pow(2.0f, 10 * x - 10); };
    auto inCirc = [](float x) { return 1 - std::sqrt(1 - x * x); };
    // Negative while x is below BACK / (BACK + 1), about 0.63, which is the pull backwards before
    // the move.
    auto inBack = [](float x) { return x * x * ((BACK + 1) * x - BACK); };
    auto inBackInOut = [](float x) { return x * x * ((BACK_IN_OUT + 1) * x - BACK_IN_OUT); };
    auto inElastic = [](float x) { return 1 - OutElastic(1 - x); };
    auto inBounce = [](float x) { return 1 - OutBounce(1 - x); };
    auto out = [t](auto in) { return 1 - in(1 - t); };

    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return InOut(power(2), t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return out(power(3));
        case Ease::InOutCubic:
            return InOut(power(3), t);
        case Ease::InQuart:
            return power(4)(t);
        case Ease::OutQuart:
            return out(power(4));
        case Ease::InOutQuart:
            return InOut(power(4), t);
        case Ease::InQuint:
            return power(5)(t);
        case Ease::OutQuint:
            return out(power(5));
        case Ease::InOutQuint:
            return InOut(power(5), t);
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return out(inExpo);
        case Ease::InOutExpo:
            return InOut(inExpo, t);
        case Ease::InCirc:
            return inCirc(t);
        case Ease::OutCirc:
            return out(inCirc);
        case Ease::InOutCirc:
            return InOut(inCirc, t);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return out(inBack);
        case Ease::InOutBack:
            return InOut(inBackInOut, t);
        case Ease::InElastic:
            return inElastic(t);
        case Ease::OutElastic:
            return OutElastic(t);
        case Ease::InOutElastic:
            return InOut(inElastic, t);
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(inBounce, t);
    }
    // Reached only by a value outside the enum's list, which then plays linearly.
    return t;
}

}  // namespace engine
