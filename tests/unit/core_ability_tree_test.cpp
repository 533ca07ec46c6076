// The ability tree's rules on the player's records: what a purchase charges and records, the
// locks, and how bought values and percentage boosts fold into the tower's upgrade block.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/AbilityTreeRules.h"
#include "core/CommonFunction.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

using namespace Quarlow::TowerDefense;
namespace Rules = AbilityTreeRules;

// Builds an Attack entry of type Stats. Each pair in levels is {amount, price} for one sub-level,
// in order, so {{1, 100}, {2, 200}} gives 1 for 100 gold and then 2 for 200. An empty list makes
// an entry without sub-levels, and locks holds the ids that must be complete first.
AbilityTreeData StatEntry(int id, int cost, std::vector<std::pair<float, int>> levels,
                          std::vector<int> locks = {}) {
    AbilityTreeData d;
    d.AbilityId = id;
    d.AbilityCost = cost;
    d.AbilityLockId = std::move(locks);
    d.AbilityType = AbilityType::Stats;
    d.AbilityStats = CharacterStats::Attack;
    for (auto [amount, price] : levels) d.ModifyAmountAndPrice.push_back({amount, price});
    return d;
}

// The world is a member, so it exists before SetUp creates the player in it and lasts until the
// test ends. Tests set Gold and AbilityUpgraded on the player directly to reach the state they
// need.
struct AbilityTreeRulesTest : ::testing::Test {
    engine::World world;
    engine::LogCapture log;
    PlayerResources* player = nullptr;

    void SetUp() override {
        player = engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
    }
    // Looks the record up afresh on each call, so a check made after a purchase sees the current
    // state. The result is null while the player has no record for the id.
    const AbilityTreeUpgraded* Record(int id) const { return Rules::FindRecord(*player, id); }
};

// The cost and the first price are both 100 here, and the later sub-levels charge 200 and 300. The
// total is 600, which leaves 400 of the 1000 gold.
TEST_F(AbilityTreeRulesTest, SubLevelsChargeTheCostFirstThenTheirOwnPrices) {
    const AbilityTreeData entry = StatEntry(5, 100, {{1, 100}, {2, 200}, {3, 300}});
    player->Gold = 1000;
    int charged = -1;
    const int expected[] = {100, 200, 300};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Rules::Buy(entry, *player, &charged), AbilityPurchase::Bought);
        EXPECT_EQ(charged, expected[level - 1]);
        ASSERT_NE(Record(5), nullptr);
        EXPECT_EQ(Record(5)->AbilitySubLevel, level);
        // A record exists from the first sub-level on, but it counts as bought once the last one
        // is reached. Locks depend on this flag, so a partly bought entry does not open its
        // dependants.
        EXPECT_EQ(Record(5)->IsBought, level == 3);
    }
    EXPECT_EQ(player->Gold, 400);
    EXPECT_EQ(Rules::Buy(entry, *player, &charged), AbilityPurchase::AlreadyComplete);
    // A refused purchase still writes the out parameter. Without that, the 300 of the previous
    // purchase would remain in it.
    EXPECT_EQ(charged, 0);
    EXPECT_EQ(player->Gold, 400);
    // Later sub-levels update the record made by the first purchase rather than appending another
    // with the same id.
    EXPECT_EQ(player->AbilityUpgraded.size(), 1u);
}

// Two separate checks can refuse for lack of gold, and they differ in what they log. After the
// first purchase 250 - 100 = 150 remains, which covers the entry's cost of 100 but not the second
// price of 200, so the refusal is silent.
TEST_F(AbilityTreeRulesTest, ShortOfTheSubLevelPriceIsRefusedWithoutTheCostsLogLine) {
    const AbilityTreeData entry = StatEntry(5, 100, {{1, 100}, {2, 200}, {3, 300}});
    player->Gold = 250;
    ASSERT_EQ(Rules::Buy(entry, *player), AbilityPurchase::Bought);
    ASSERT_EQ(player->Gold, 150);
    // Drops what earlier calls logged, so the check below concerns the next purchase alone.
    log.Clear();
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::NotEnoughGold);
    EXPECT_EQ(player->Gold, 150);
    EXPECT_EQ(Record(5)->AbilitySubLevel, 1);
    EXPECT_FALSE(log.Contains("Not enough gold"));

    // 99 is below the entry's cost of 100, so the cost check refuses and logs, even though the
    // first sub-level is already owned.
    player->Gold = 99;
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::NotEnoughGold);
    // The expected text has no space between the id and "Cost"; the match is on the exact
    // characters.
    EXPECT_TRUE(log.Contains("Not enough gold to unlock ability: 5Cost: 100"));
    EXPECT_EQ(player->Gold, 99);
}

// An entry without sub-levels is paid for by its cost and stays at sub-level 0, while one with a
// single sub-level ends at 1. Both are complete after one purchase, and 100 - 40 - 60 leaves no
// gold.
TEST_F(AbilityTreeRulesTest, EntriesWithOneOrNoSubLevelsAreCompleteAtOnce) {
    AbilityTreeData custom = StatEntry(8, 40, {});
    custom.AbilityType = AbilityType::Custom;
    const AbilityTreeData single = StatEntry(9, 60, {{5, 60}});
    player->Gold = 100;
    EXPECT_EQ(Rules::Buy(custom, *player), AbilityPurchase::Bought);
    EXPECT_EQ(Rules::Buy(single, *player), AbilityPurchase::Bought);
    EXPECT_TRUE(Record(8)->IsBought);
    EXPECT_EQ(Record(8)->AbilitySubLevel, 0);
    EXPECT_TRUE(Record(9)->IsBought);
    EXPECT_EQ(Record(9)->AbilitySubLevel, 1);
    EXPECT_EQ(player->Gold, 0);
}

// Covers saved progress that outlasts a change to the data: the record stands at sub-level 3 and
// is incomplete, while the entry now has two. Buying marks it complete and charges 0, since there
// is no third price to read.
TEST_F(AbilityTreeRulesTest, ARecordPastShortenedSubLevelsCompletesForNothing) {
    const AbilityTreeData entry = StatEntry(5, 10, {{1, 10}, {2, 20}});
    player->AbilityUpgraded.push_back({5, false, 3});
    player->Gold = 50;
    int charged = -1;
    EXPECT_EQ(Rules::Buy(entry, *player, &charged), AbilityPurchase::Bought);
    EXPECT_EQ(charged, 0);
    EXPECT_EQ(player->Gold, 50);
    EXPECT_TRUE(Record(5)->IsBought);
    // Its value is the last authored one, not a read past the list.
    float amount = 0;
    ASSERT_TRUE(Rules::BoughtAmount(entry, *Record(5), amount));
    EXPECT_EQ(amount, 2);
}

// Entry 7 requires entries 1 and 2. Entry 2 has one sub-level but is not complete, so owning part
// of a requirement is not enough.
TEST_F(AbilityTreeRulesTest, LocksHoldUntilEveryRequiredEntryIsComplete) {
    const AbilityTreeData entry = StatEntry(7, 10, {{1, 10}}, {1, 2});
    player->Gold = 100;
    player->AbilityUpgraded = {{1, true, 3}, {2, false, 1}};
    EXPECT_TRUE(Rules::IsLocked(entry, *player));
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::Locked);
    EXPECT_TRUE(log.Contains("Ability is locked: 7"));
    EXPECT_EQ(player->Gold, 100);
    // A locked purchase leaves no trace: the gold is unchanged and no record is created.
    EXPECT_EQ(Record(7), nullptr);
    player->AbilityUpgraded[1].IsBought = true;
    EXPECT_FALSE(Rules::IsLocked(entry, *player));
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::Bought);
}

// Works at the edge of int: the first purchase takes INT_MAX from INT_MAX and lands exactly on 0.
// The second is refused with the gold still at 0, so the subtraction does not happen.
TEST_F(AbilityTreeRulesTest, GoldNeverGoesBelowZero) {
    const AbilityTreeData entry = StatEntry(5, INT_MAX, {{1, INT_MAX}, {2, INT_MAX}});
    player->Gold = INT_MAX;
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::Bought);
    EXPECT_EQ(player->Gold, 0);
    EXPECT_EQ(Rules::Buy(entry, *player), AbilityPurchase::NotEnoughGold);
    EXPECT_EQ(player->Gold, 0);
}

// Boosts are percentages of the amount. Attack 7 with 15 % gains 1.05, rounded up to 2, giving 9;
// extra EXP 5 with 20 % gains 1, giving 6. Attack speed is run with the boosts too, but the list
// has no entry for it, so 0.35 stays as it is.
TEST(AbilityTreeStats, EachStatTakesItsValueWithTheBoostWhereItHasOne) {
    const std::vector<AbilityUpgradeStats> boosts = {{CharacterStats::MaxHealth, true, 20},
                                                     {CharacterStats::Attack, true, 15},
                                                     {CharacterStats::ExtraEXP, true, 20}};
    struct Case {
        const char* name;
        CharacterStats stat;
        float amount;
        bool withBoosts;
        float expected;
        // Picks the field to check. Integer fields are cast to float so that one comparison serves
        // all the cases.
        float (*read)(const Stats&);
    };
    const Case cases[] = {
        {"health rounds up", CharacterStats::MaxHealth, 150.2f, false, 151,
         [](const Stats& s) { return static_cast<float>(s.MaxHealth); }},
        {"health with 20 %", CharacterStats::MaxHealth, 100, true, 120,
         [](const Stats& s) { return static_cast<float>(s.MaxHealth); }},
        {"attack with 15 % rounds the boost up", CharacterStats::Attack, 7, true, 9,
         [](const Stats& s) { return static_cast<float>(s.Attack); }},
        {"regeneration", CharacterStats::AutoRecoverHealth, 3, false, 3,
         [](const Stats& s) { return s.AutoRecoverHealth; }},
        {"attack speed", CharacterStats::AttackSpeed, 0.35f, true, 0.35f,
         [](const Stats& s) { return s.AttackSpeed; }},
        {"range", CharacterStats::AttackRange, 2, false, 2,
         [](const Stats& s) { return s.AttackRange; }},
        {"bullets round down", CharacterStats::BulletAmount, 2.7f, false, 2,
         [](const Stats& s) { return static_cast<float>(s.BulletAmount); }},
        {"cooldown", CharacterStats::Cooldown, 1.5f, false, 1.5f,
         [](const Stats& s) { return s.CooldownReduction; }},
        {"extra EXP with 20 %", CharacterStats::ExtraEXP, 5, true, 6,
         [](const Stats& s) { return s.ExtraEXP; }},
        {"health picks change nothing", CharacterStats::Health, 50, false, 0,
         [](const Stats& s) { return static_cast<float>(s.Health); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh block per case keeps one stat's value from reaching the next case.
        Stats s = Rules::EmptyUpgradeStats();
        Rules::AddStats(s, c.withBoosts ? boosts : std::vector<AbilityUpgradeStats>{}, c.stat,
                        c.amount, false);
        EXPECT_FLOAT_EQ(c.read(s), c.expected);
        // Setting again replaces: the block holds the value of the highest sub-level bought.
        Rules::AddStats(s, c.withBoosts ? boosts : std::vector<AbilityUpgradeStats>{}, c.stat,
                        c.amount, false);
        EXPECT_FLOAT_EQ(c.read(s), c.expected);
    }
}

// Unlike AddStats, this call takes no amount: it raises the values already in the block by the
// given percentages.
TEST(AbilityTreeStats, BoostsLaidOverTheBlockAndMissingOnesLeaveTheirStat) {
    Stats s = Rules::EmptyUpgradeStats();
    s.MaxHealth = s.Health = 100;
    s.Attack = 10;
    s.ExtraEXP = 5;
    Rules::UpdateStats(s,
                       {{CharacterStats::MaxHealth, true, 20}, {CharacterStats::Attack, true, 15}});
    EXPECT_EQ(s.MaxHealth, 120);
    // The list names MaxHealth alone, yet Health rises with it from 100 to 120.
    EXPECT_EQ(s.Health, 120);
    EXPECT_EQ(s.Attack, 12);  // 1.5 rounds up
    EXPECT_FLOAT_EQ(s.ExtraEXP, 5);
    Rules::UpdateStats(s, {{CharacterStats::ExtraEXP, true, 20}});
    EXPECT_FLOAT_EQ(s.ExtraEXP, 6);
}

// A default block already holds one bullet, so the combined count staying at 1 shows that the
// empty upgrade does not bring a second.
TEST(AbilityTreeStats, AnEmptyUpgradeAddsNothingToTheTower) {
    Stats tower;
    tower.MaxHealth = tower.Health = 500;
    tower.Attack = 10;
    ASSERT_EQ(tower.BulletAmount, 1);
    const Stats combined = CommonFunction::CombineStats(tower, Rules::EmptyUpgradeStats());
    EXPECT_EQ(combined.BulletAmount, 1);
    EXPECT_EQ(combined.Attack, 10);
    EXPECT_EQ(combined.MaxHealth, 500);
}

}  // namespace
