/*
 * Pins down the number rules behind levelling, attack intervals, health growth and the copying and
 * combining of stat blocks. Formulas that depend on tuning read it through a GameData placed in
 * the world, so they use the fixture; the others work on plain values. The match level is the
 * exception: it is static state that feeds into character copies, so tests that change it must set
 * it back to 0. Most cases are small tables whose values are picked to expose a wrong rounding
 * order or a mixed-up field.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "engine/Log.h"
#include "engine/World.h"

using engine::Vec3;
using Quarlow::TowerDefense::CommonFunction;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::InGameData;
using Quarlow::TowerDefense::Stats;

namespace {

// A world with the game data in it and the given tuning.
struct TuningFixture : ::testing::Test {
    engine::World world;
    InGameData tuning;
    GameData* data = nullptr;

    // The tuning is attached before activation and by address, so a test can change a base value
    // afterwards and the next call sees it.
    void SetUp() override {
        auto* go = engine::GameObject::Create("GameData");
        go->SetActive(false);
        data = go->AddComponent<GameData>();
        data->IngameData = &tuning;
        go->SetActive(true);
    }
    // The match level belongs to no world and would otherwise carry over into the next test on
    // this thread.
    void TearDown() override { CommonFunction::SetMatchLevel(0); }
};

}  // namespace

using StatsTuning = TuningFixture;

// The step is rounded up before it is multiplied by the level. From 10 the step is ceil(1.5) = 2,
// so level 3 needs 10 + 3 * 2 = 16; rounding at the end would give 15. Negative levels count as 0,
// and a result too large for an int stops at its maximum.
TEST_F(StatsTuning, RequiredEXPGrowsByACeiledFifteenPercentOfTheStart) {
    struct Case {
        int start, level, expected;
    };
    const Case cases[] = {
        {10, 0, 10},
        {10, 1, 12},
        {10, 2, 14},
        {10, 3, 16},
        {10, -4, 10},
        {100, 0, 100},
        {100, 1, 115},
        {100, 2, 130},
        {7, 1, 9},
        {20, 5, 35},
        {100, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        tuning.TOWER_STARTING_EXP_REQUIRED = c.start;
        EXPECT_EQ(CommonFunction::GetRequiredEXP(c.level), c.expected)
            << "start " << c.start << " level " << c.level;
    }
}

// The interval is base / (1 + bonus), so a bonus of 0.25 turns 2, 3 and 5 into 1.6, 2.4 and 4. The
// three bases differ so that reading the wrong one shows up.
TEST_F(StatsTuning, AttackIntervalsDivideTheirOwnBase) {
    tuning.TOWER_ATTACK_SPEED_BASE = 2;
    tuning.CHARACTER_ATTACK_SPEED_BASE = 3;
    tuning.MONSTER_ATTACK_SPEED_BASE = 5;
    struct Case {
        float bonus, tower, summon, monster;
    };
    const Case cases[] = {
        {0, 2, 3, 5},
        {1, 1, 1.5f, 2.5f},
        {0.25f, 1.6f, 2.4f, 4},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CommonFunction::GetCurrentAttackSpeed(c.bonus), c.tower) << c.bonus;
        EXPECT_FLOAT_EQ(CommonFunction::GetCurrentSummonAttackSpeed(c.bonus), c.summon) << c.bonus;
        EXPECT_FLOAT_EQ(CommonFunction::GetCurrentMonsterAttackSpeed(c.bonus), c.monster)
            << c.bonus;
    }
}

TEST(Stats, MissingTuningIsReportedOnceAndReadsAsZero) {
    // A fresh thread, since the warning is given once per thread.
    std::vector<std::string> lines;
    // Starts at -1 so that the expected zeros can only come from the calls.
    int exp = -1;
    float interval = -1;
    std::thread game([&] {
        engine::World world;
        engine::LogCapture cap;
        exp = CommonFunction::GetRequiredEXP(3);
        interval = CommonFunction::GetCurrentAttackSpeed(0);
        // Copied out because the capture ends with the thread. Two calls were made, yet a single
        // line is expected.
        lines = cap.Texts();
    });
    game.join();
    EXPECT_EQ(exp, 0);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(lines,
              std::vector<std::string>{"Game tuning data is not loaded; using zero tuning values"});
}

// The wave is divided by ten and rounded down before the bonus is applied: wave 25 has two full
// tens, so 100 + 2 * 50 = 200. The bonus is flat, so even a base of 0 receives it.
TEST(Stats, MaxHealthGrowsBy50PerFullTenWaves) {
    struct Case {
        int hp, wave, expected;
    };
    const Case cases[] = {
        {100, 0, 100}, {100, 9, 100}, {100, 10, 150}, {100, 25, 200}, {0, 99, 450}};
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::GetCurrentMaxHP(c.hp, c.wave), c.expected) << c.wave;
}

// The match level bonus is added to health before the modifier is applied, and it leaves attack
// and recovery alone. Health and attack are rounded up after scaling. The copy starts at full
// health, whatever the source's current health of 3.
TEST(Stats, CharacterCopyScalesHealthRecoveryAndAttackAndAddsTheMatchLevelBonus) {
    Stats src;
    src.MaxHealth = 101;
    src.Health = 3;
    src.Attack = 7;
    src.AutoRecoverHealth = 2;
    src.Duration = 9;
    struct Case {
        int matchLevel;
        float modifier;
        int health, attack;
        float recover;
    };
    const Case cases[] = {
        {0, 1.5f, 152, 11, 3},   // ceil(151.5), ceil(10.5)
        {9, 1.5f, 152, 11, 3},   // below a full 10 levels
        {10, 1.5f, 227, 11, 3},  // ceil((101 + 50) * 1.5)
        {25, 1, 201, 7, 2},     {0, 0.5f, 51, 4, 1},
    };
    for (const Case& c : cases) {
        CommonFunction::SetMatchLevel(c.matchLevel);
        Stats s = CommonFunction::CloneCharacterStats(src, c.modifier);
        EXPECT_EQ(s.MaxHealth, c.health) << c.matchLevel << " x" << c.modifier;
        EXPECT_EQ(s.Health, c.health);
        EXPECT_EQ(s.Attack, c.attack);
        EXPECT_FLOAT_EQ(s.AutoRecoverHealth, c.recover);
        EXPECT_EQ(s.Duration, 0) << "duration is not copied";
    }
    // Plain tests have no TearDown to reset the level, so it is done here.
    CommonFunction::SetMatchLevel(0);
}

// A modifier of 2 exposes a field that is scaled by mistake: an attack speed of 0.5 would come out
// as 1. Exact comparison of floats is right here because these values are copied, not computed.
TEST(Stats, CharacterCopyKeepsTheOtherFieldsAndNeverTouchesTheSource) {
    Stats src;
    src.MaxHealth = 10;
    src.AttackSpeed = 0.5f;
    src.AttackRange = 4;
    src.BulletAmount = 3;
    src.MoveSpeed = 1.25f;
    src.EXPDrop = 6;
    src.GoldDrop = 8;
    src.CooldownReduction = 0.1f;
    src.ExtraEXP = 2;
    src.CanBeTargeted = false;
    src.DetectRange = 7;
    src.IsOneTimeExplosion = true;
    src.AOERadius = 1.5f;
    src.ExtraObjectScale = {1, 2, 3};
    const Stats before = src;
    Stats s = CommonFunction::CloneCharacterStats(src, 2);
    EXPECT_EQ(s.AttackSpeed, 0.5f);
    EXPECT_EQ(s.AttackRange, 4);
    EXPECT_EQ(s.BulletAmount, 3);
    EXPECT_EQ(s.MoveSpeed, 1.25f);
    EXPECT_EQ(s.EXPDrop, 6);
    EXPECT_EQ(s.GoldDrop, 8);
    EXPECT_EQ(s.CooldownReduction, 0.1f);
    EXPECT_EQ(s.ExtraEXP, 2);
    EXPECT_FALSE(s.CanBeTargeted);
    EXPECT_EQ(s.DetectRange, 7);
    EXPECT_TRUE(s.IsOneTimeExplosion);
    EXPECT_EQ(s.AOERadius, 1.5f);
    EXPECT_EQ(s.ExtraObjectScale, (Vec3{1, 2, 3}));
    EXPECT_EQ(src.MaxHealth, before.MaxHealth);
    EXPECT_EQ(src.Health, before.Health);
}

// Converting a NaN or an out-of-range float to int is undefined in C++, and so is signed overflow
// in a sum. Results must therefore be limited before or instead of such a step.
TEST(Stats, BadContentSaturatesInsteadOfOverflowing) {
    Stats src;
    src.MaxHealth = std::numeric_limits<int>::max();
    src.Attack = 5;
    Stats s = CommonFunction::CloneCharacterStats(src, 4);
    EXPECT_EQ(s.MaxHealth, std::numeric_limits<int>::max());
    // A NaN modifier yields 0, not an arbitrary number.
    s = CommonFunction::CloneCharacterStats(src, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.Attack, 0);
    EXPECT_EQ(CommonFunction::CombineStats(src, src).MaxHealth, std::numeric_limits<int>::max());
}

// The fields outside the tower set get values different from a default block, so one that is
// copied by mistake is noticed. Here CanBeTargeted is false in the source but must read true in
// the copy.
TEST(Stats, TowerCopiesTakeOnlyTheTowerFields) {
    Stats src;
    src.MaxHealth = 100;
    src.Health = 1;
    src.AutoRecoverHealth = 1.5f;
    src.Attack = 12;
    src.AttackSpeed = 0.3f;
    src.AttackRange = 8;
    src.BulletAmount = 2;
    src.MoveSpeed = 9;
    src.EXPDrop = 9;
    src.CanBeTargeted = false;
    src.AOERadius = 9;
    src.Duration = 9;

    for (bool sub : {false, true}) {
        Stats s =
            sub ? CommonFunction::CloneSubTowerStats(src) : CommonFunction::CloneTowerStats(src);
        // A sub tower gets 33 of 100 health and starts full at that value; its attack and other
        // tower fields are not reduced.
        const int hp = sub ? 33 : 100;
        EXPECT_EQ(s.MaxHealth, hp);
        EXPECT_EQ(s.Health, hp);
        EXPECT_EQ(s.AutoRecoverHealth, 1.5f);
        EXPECT_EQ(s.Attack, 12);
        EXPECT_EQ(s.AttackSpeed, 0.3f);
        EXPECT_EQ(s.AttackRange, 8);
        EXPECT_EQ(s.BulletAmount, 2);
        EXPECT_EQ(s.MoveSpeed, 0) << "not a tower field";
        EXPECT_EQ(s.EXPDrop, 0);
        EXPECT_TRUE(s.CanBeTargeted);
        EXPECT_EQ(s.AOERadius, 0);
        EXPECT_EQ(s.Duration, 0);
    }
    // The share is rounded down, so a maximum of 2 leaves a sub tower with 0 health.
    src.MaxHealth = 2;
    EXPECT_EQ(CommonFunction::CloneSubTowerStats(src).MaxHealth, 0);
}

// The first block is the base and the second is the addition, so the order of arguments matters
// for the flags and the effect scale, though not for the sums.
TEST(Stats, CombineAddsEveryNumberAndGrowsTheEffectScaleFromTheAddedRadius) {
    Stats a, b;
    a.MaxHealth = 10, b.MaxHealth = 5;
    a.Health = 1, b.Health = 1;
    a.AutoRecoverHealth = 1, b.AutoRecoverHealth = 0.5f;
    a.Attack = 2, b.Attack = 3;
    a.AttackSpeed = 0.1f, b.AttackSpeed = 0.2f;
    a.AttackRange = 1, b.AttackRange = 2;
    a.BulletAmount = 1, b.BulletAmount = 2;
    a.MoveSpeed = 1, b.MoveSpeed = 1;
    a.EXPDrop = 1, b.EXPDrop = 2;
    a.GoldDrop = 3, b.GoldDrop = 4;
    a.CooldownReduction = 0.1f, b.CooldownReduction = 0.1f;
    a.ExtraEXP = 1, b.ExtraEXP = 1;
    a.DetectRange = 2, b.DetectRange = 3;
    a.Duration = 1, b.Duration = 2;
    a.AOERadius = 0, b.AOERadius = 3.5f;
    a.ExtraObjectScale = {1, 2, 3};
    b.ExtraObjectScale = {10, 10, 10};
    a.CanBeTargeted = true, b.CanBeTargeted = false;
    a.IsOneTimeExplosion = false, b.IsOneTimeExplosion = true;

    Stats s = CommonFunction::CombineStats(a, b);
    EXPECT_EQ(s.MaxHealth, 15);
    // Current health comes from the combined maximum, 10 + 5, and not from the sum of the two
    // current values, 1 + 1.
    EXPECT_EQ(s.Health, 15) << "starts at full health";
    EXPECT_FLOAT_EQ(s.AutoRecoverHealth, 1.5f);
    EXPECT_EQ(s.Attack, 5);
    EXPECT_FLOAT_EQ(s.AttackSpeed, 0.3f);
    EXPECT_FLOAT_EQ(s.AttackRange, 3);
    EXPECT_EQ(s.BulletAmount, 3);
    EXPECT_FLOAT_EQ(s.MoveSpeed, 2);
    EXPECT_FLOAT_EQ(s.EXPDrop, 3);
    EXPECT_EQ(s.GoldDrop, 7);
    EXPECT_FLOAT_EQ(s.CooldownReduction, 0.2f);
    EXPECT_FLOAT_EQ(s.ExtraEXP, 2);
    EXPECT_FLOAT_EQ(s.DetectRange, 5);
    EXPECT_FLOAT_EQ(s.Duration, 3);
    EXPECT_FLOAT_EQ(s.AOERadius, 3.5f);
    // Flags are taken from the first block; the second block holds the opposite values to prove
    // it.
    EXPECT_TRUE(s.CanBeTargeted);
    EXPECT_FALSE(s.IsOneTimeExplosion);
    // The added radius of 3.5 raises each axis of the first block's scale by 0.5. The second
    // block's own scale of 10 plays no part.
    EXPECT_EQ(s.ExtraObjectScale, (Vec3{1.5f, 2.5f, 3.5f}));

    // The scale grows from the added block's radius only.
    Stats t = CommonFunction::CombineStats(b, a);
    // With the roles swapped the added radius is 0, so the base keeps its scale although its own
    // radius is 3.5.
    EXPECT_EQ(t.ExtraObjectScale, (Vec3{10, 10, 10}));
}

// The result is a unit step along x, with differences in y and z dropped. The last case has both
// points at x = 3 and still gets -1, so callers never receive a zero direction.
TEST(Stats, DirectionLooksOnlyAtXAndEqualXFacesLeft) {
    struct Case {
        Vec3 base, target, expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, -5, 3}, {1, 0, 0}},
        {{2, 0, 0}, {1, 9, 0}, {-1, 0, 0}},
        {{3, 1, 0}, {3, 7, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonFunction::GetDirectionBetweenTwoPoints(c.base, c.target), c.expected);
}
