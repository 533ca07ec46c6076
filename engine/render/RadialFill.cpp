/*
 * Walks a clockwise angle from straight up in equal steps and pushes each direction out from the
 * centre until it meets the box's border.
 */
#include "engine/render/RadialFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

std::vector<Vec2> RadialFillOutline(Vec2 topLeft, Vec2 size, float fill, float maxStep) {
    std::vector<Vec2> points;
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0 || size.x <= 0 || size.y <= 0) return points;
    constexpr float PI = 3.14159265358979f;
    const float sweep = fill * 360.0f;
    // Rounding up keeps each step within maxStep: a fill of 0.25 at 6 degrees sweeps 90, giving 15
    // steps and 16 points. The 0.5 floor keeps a zero or negative maxStep from breaking the
    // division.
    const int steps = std::max(1, static_cast<int>(std::ceil(sweep / std::max(maxStep, 0.5f))));
    const Vec2 half{size.x * 0.5f, size.y * 0.5f};
    const Vec2 centre{topLeft.x + half.x, topLeft.y + half.y};
    for (int i = 0; i <= steps; ++i) {
        const float a = sweep * static_cast<float>(i) / static_cast<float>(steps) * PI / 180.0f;
        const float dx = std::sin(a), dy = -std::cos(a);
        // How far the ray runs before it leaves the box through a side or the top or bottom.
        const float tx =
            std::abs(dx) > 1e-6f ? half.x / std::abs(dx) : std::numeric_limits<float>::infinity();
        const float ty =
            std::abs(dy) > 1e-6f ? half.y / std::abs(dy) : std::numeric_limits<float>::infinity();
        // The nearer border is the one the ray meets first.
        const float t = std::min(tx, ty);
        points.push_back({centre.x + dx * t, centre.y + dy * t});
    }
    return points;
}

}  // namespace engine
