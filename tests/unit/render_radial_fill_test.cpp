#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RadialFill.h"

namespace {

using engine::RadialFillOutline;
using engine::Vec2;

// A 20 x 10 box at (100, 50): its centre is (110, 55).
constexpr Vec2 AT{100, 50};
constexpr Vec2 SIZE{20, 10};

TEST(RadialFillTest, SweepsClockwiseFromTheTopAlongTheBorder) {
    struct Case {
        float fill;
        Vec2 last;  // where the sweep ends
    };
    const Case cases[] = {
        {0.25f, {120, 55}},  // right middle
        {0.5f, {110, 60}},   // bottom middle
        {0.75f, {100, 55}},  // left middle
        {1.0f, {110, 50}},   // back at the top
    };
    for (const Case& c : cases) {
        const auto points = RadialFillOutline(AT, SIZE, c.fill);
        ASSERT_GE(points.size(), 2u) << c.fill;
        EXPECT_NEAR(points.front().x, 110, 1e-3);
        EXPECT_NEAR(points.front().y, 50, 1e-3);
        EXPECT_NEAR(points.back().x, c.last.x, 1e-3) << c.fill;
        EXPECT_NEAR(points.back().y, c.last.y, 1e-3) << c.fill;
        for (const Vec2& p : points) {
            const bool onSide = std::abs(p.x - 100) < 1e-3 || std::abs(p.x - 120) < 1e-3;
            const bool onTopOrBottom = std::abs(p.y - 50) < 1e-3 || std::abs(p.y - 60) < 1e-3;
            EXPECT_TRUE(onSide || onTopOrBottom) << p.x << ", " << p.y;
        }
    }
}

TEST(RadialFillTest, NothingShowsAtNoFillOrInAnEmptyBox) {
    EXPECT_TRUE(RadialFillOutline(AT, SIZE, 0).empty());
    EXPECT_TRUE(RadialFillOutline(AT, SIZE, -1).empty());
    EXPECT_TRUE(RadialFillOutline(AT, {0, 10}, 0.5f).empty());
    // More than a full turn is a full turn.
    EXPECT_EQ(RadialFillOutline(AT, SIZE, 3).size(), RadialFillOutline(AT, SIZE, 1).size());
}

}  // namespace
