/*
 * Checks the short-lived marks of a fight: flashes kept per figure, bursts kept in order, and
 * shakes of the picture that swell and settle. The tests hand in each time themselves, so no real
 * clock is involved.
 */
#include <gtest/gtest.h>

#include "engine/render/FightMarks.h"

using engine::FightMarks;

namespace {

TEST(FightMarks, AFlashFadesOnItsOwnFigureAndIsGoneAfterItsTime) {
    FightMarks marks;
    marks.Flash(7, 10.0);
    EXPECT_FLOAT_EQ(marks.FlashAt(7, 10.0), 1);
    const float half = marks.FlashAt(7, 10.0 + FightMarks::FLASH_SECONDS / 2);
    EXPECT_NEAR(half, 0.5f, 1e-3f);
    EXPECT_EQ(marks.FlashAt(8, 10.0), 0) << "only the struck figure flashes";
    EXPECT_EQ(marks.FlashAt(7, 10.0 + FightMarks::FLASH_SECONDS), 0);
    EXPECT_EQ(marks.FlashAt(7, 9.0), 0) << "not before the blow";
    // A second blow starts the flash again.
    marks.Flash(7, 10.1);
    EXPECT_FLOAT_EQ(marks.FlashAt(7, 10.1), 1);
    marks.Expire(11.0);
    EXPECT_FALSE(marks.AnyFlash());
}

TEST(FightMarks, BurstsLastTheirTimeAndTheOldestGivesWayWhenTooMany) {
    FightMarks marks;
    marks.AddBurst({1, 2}, "orc", 0.8f, 5.0);
    marks.AddBurst({3, 2}, "imp", 0.5f, 5.3);
    ASSERT_EQ(marks.bursts().size(), 2u);
    EXPECT_NE(marks.bursts()[0].seed, marks.bursts()[1].seed) << "each scatters its own way";
    // Only the first burst is over by now: the second began 0.3 later and has about 0.29 left.
    marks.Expire(5.0 + FightMarks::BURST_SECONDS + 0.01);
    ASSERT_EQ(marks.bursts().size(), 1u);
    EXPECT_EQ(marks.bursts()[0].look, "imp");

    // The x records the order of adding. The last i is MAX_BURSTS + 4, so finding it at the back
    // shows the newest was kept.
    for (std::size_t i = 0; i < FightMarks::MAX_BURSTS + 5; ++i)
        marks.AddBurst({static_cast<float>(i), 0}, "orc", 1, 6.0);
    ASSERT_EQ(marks.bursts().size(), FightMarks::MAX_BURSTS);
    EXPECT_FLOAT_EQ(marks.bursts().back().at.x, FightMarks::MAX_BURSTS + 4);
}

TEST(FightMarks, ShakesAddUpToTheMostAndSettleBackToRest) {
    FightMarks marks;
    EXPECT_EQ(marks.ShakeAt(0).Length(), 0);
    marks.Shake(0.1f, 1.0);
    float most = 0;
    // A single moment might catch a small offset, so the peak is sought in steps of 0.005.
    for (double t = 1.0; t < 1.0 + FightMarks::SHAKE_SECONDS; t += 0.005)
        most = std::max(most, marks.ShakeAt(t).Length());
    EXPECT_GT(most, 0.02f);
    EXPECT_LE(most, 0.1f * 1.2f);
    EXPECT_EQ(marks.ShakeAt(1.0 + FightMarks::SHAKE_SECONDS).Length(), 0);

    // A crowd's small blows stay small; big blows never throw the picture past the most allowed.
    for (int i = 0; i < 200; ++i) marks.Shake(0.05f, 2.0 + i * 0.01);
    // The last blow fell at 2.0 + 199 * 0.01 = 3.99, so sampling starts there. The bound, 0.06, is
    // that of one such blow.
    for (double t = 3.99; t < 3.99 + FightMarks::SHAKE_SECONDS; t += 0.005)
        EXPECT_LE(marks.ShakeAt(t).Length(), 0.05f * 1.2f);
    for (int i = 0; i < 20; ++i) marks.Shake(0.6f, 5.0 + i * 0.01);
    for (double t = 5.19; t < 5.19 + FightMarks::SHAKE_SECONDS; t += 0.005)
        EXPECT_LE(marks.ShakeAt(t).Length(), FightMarks::MAX_SHAKE * 1.2f);

    // Unlike the other marks, a ruin is given no time; here it goes with Clear.
    marks.Ruin(3);
    EXPECT_TRUE(marks.Ruined(3));
    EXPECT_FALSE(marks.Ruined(4));
    marks.Clear();
    EXPECT_FALSE(marks.Ruined(3));
    EXPECT_EQ(marks.ShakeAt(5.3).Length(), 0);
}

}  // namespace
