/*
 * Checks how interface scales are stepped and snapped to the offered values, and how the current
 * settings are read from the live player's fields, with defaults when there is no player.
 */
#include <gtest/gtest.h>

#include "core/ComfortSettings.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/World.h"

TEST(ComfortSettings, TheStepperWalksTheOfferedScalesAndStopsAtTheEnds) {
    struct Case {
        int from;
        int direction;
        int to;
    };
    // A value off the scale is first taken to the nearest offered one and then stepped: 112 counts
    // as 100 and goes up to 125, while 113 counts as 125 and goes down to 100.
    const Case cases[] = {{75, 1, 100},   {100, 1, 125}, {125, 1, 150}, {150, 1, 150},
                          {150, -1, 125}, {100, -1, 75}, {75, -1, 75},  {112, 1, 125},
                          {113, -1, 100}, {-5, 1, 100},  {900, -1, 125}};
    for (const Case& c : cases)
        EXPECT_EQ(ComfortSettings::StepScale(c.from, c.direction), c.to)
            << c.from << " " << c.direction;
}

TEST(ComfortSettings, TheSettingsAreThoseOfTheLivePlayerElseTheDefaults) {
    engine::World world;
    const ComfortSettings none = ComfortSettings::Current();
    EXPECT_EQ(none.interfaceScale, 100);
    EXPECT_TRUE(none.showDamageNumbers);
    EXPECT_EQ(none.shakeStrength(), 1.0f);
    EXPECT_EQ(none.flashStrength(), 1.0f);

    auto* player = engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
    player->InterfaceScale = 150;
    player->ShowDamageNumbers = false;
    player->ReduceMotion = true;
    const ComfortSettings set = ComfortSettings::Current();
    EXPECT_EQ(set.interfaceScale, 150);
    EXPECT_FALSE(set.showDamageNumbers);
    EXPECT_EQ(set.shakeStrength(), 0.0f);
    EXPECT_EQ(set.flashStrength(), 0.0f);
    // Set live to a value no stepper offers, it is read as the nearest offered.
    player->InterfaceScale = 140;
    // 140 is 10 away from 150 and 15 away from 125.
    EXPECT_EQ(ComfortSettings::Current().interfaceScale, 150);
}
