/*
 * Pins down how monster and level data behave between the authored assets and a running match. The
 * first fixture builds records by hand and checks wave entries, their scaled clones, star counts
 * and stage lookup. The second writes small JSON assets into memory, loads them through a content
 * database and follows the references from stage to level to monster. The match level is shared
 * state outside the fixtures, so a test that raises it relies on the teardown to put it back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/CommonFunction.h"
#include "core/StageData.h"
#include "engine/content/ContentDatabase.h"
#include "match/DataClone.h"
#include "match/LevelData.h"
#include "match/MatchContent.h"

namespace match_data_test {

using namespace Quarlow::TowerDefense;

// Builds a fully set kind, so a clone that loses a member shows up in a comparison. Health starts
// equal to MaxHealth because the clone tests expect both to be scaled alike.
MonsterData Kind(int maxHealth, int attack, float recover = 0) {
    MonsterData m;
    m.MonsterId = 7;
    m.MonsterName = "Goblin";
    m.MonsterSpinSkinId = "green";
    m.MonsterAltitude = MonsterAltitude::Fly;
    m.MonsterObject.id = "monsters/goblin";
    m.MonsterStats.MaxHealth = maxHealth;
    m.MonsterStats.Health = maxHealth;
    m.MonsterStats.Attack = attack;
    m.MonsterStats.AutoRecoverHealth = recover;
    m.MonsterStats.MoveSpeed = 1.25f;
    m.MonsterStats.GoldDrop = 3;
    return m;
}

class MatchDataTest : public ::testing::Test {
protected:
    // The match level is set through a static call and outlives the test object. Without this
    // reset, the level 12 set by the bonus test would raise the health expected by tests that run
    // after it.
    void TearDown() override { CommonFunction::SetMatchLevel(0); }
};

// The constructor takes a pointer but keeps a monster of its own: the address differs while the
// members agree. Code that edits the entry's monster therefore does not reach the record passed
// in.
TEST_F(MatchDataTest, EntryConstructorOwnsACopyOfTheMonsterAndKeepsTheRest) {
    MonsterData kind = Kind(40, 5);
    Stats override;
    override.MaxHealth = 999;
    WaveMonsterData entry(&kind, 2, 9, 1.5f, 4, true, override, true, {2, 2, 1});
    ASSERT_NE(entry.MonsterObjectData, nullptr);
    EXPECT_NE(entry.MonsterObjectData, &kind);
    EXPECT_EQ(entry.MonsterObjectData->MonsterId, 7);
    EXPECT_EQ(entry.MonsterObjectData->MonsterObject, kind.MonsterObject);
    EXPECT_EQ(entry.MonsterObjectData->MonsterAltitude, MonsterAltitude::Fly);
    EXPECT_FLOAT_EQ(entry.TimeStartSpawning, 2);
    EXPECT_FLOAT_EQ(entry.TimeEndSpawning, 9);
    EXPECT_FLOAT_EQ(entry.SpawnIterationTime, 1.5f);
    EXPECT_EQ(entry.SpawnAmount, 4);
    EXPECT_TRUE(entry.OverrideMonsterStat);
    EXPECT_EQ(entry.NewMonsterStat.MaxHealth, 999);
    EXPECT_EQ(entry.NewMonsterSize, engine::Vec3(2, 2, 1));

    // The copy survives the entry being copied and the original going away.
    WaveMonsterData copied = entry;
    entry = WaveMonsterData();
    ASSERT_NE(copied.MonsterObjectData, nullptr);
    EXPECT_EQ(copied.MonsterObjectData->MonsterName, "Goblin");

    // A null monster is accepted and stays null rather than becoming a default monster.
    WaveMonsterData empty(nullptr, 0, 0, 0, 1, false, {}, false, {});
    EXPECT_EQ(empty.MonsterObjectData, nullptr);
}

// Two conditions must hold: the flag is set and the size is not practically zero. The zero test
// works on the squared length with a limit somewhere between 2.5e-11 and 4e-10, so tiny rounding
// residue counts as no size, while 0.00002 on one axis already counts.
TEST_F(MatchDataTest, NewSizeCountsOnlyWhenAskedForAndNotZero) {
    struct Case {
        bool change;
        engine::Vec3 size;
        bool expected;
    };
    const Case cases[] = {
        {false, {2, 2, 2}, false},        {true, {0, 0, 0}, false},
        {true, {0.000005f, 0, 0}, false},  // squared length 2.5e-11
        {true, {0, 0.00002f, 0}, true},    // squared length 4e-10
        {true, {1.5f, 1.5f, 1}, true},
    };
    for (const Case& c : cases) {
        WaveMonsterData entry;
        entry.ChangeMonsterSize = c.change;
        entry.NewMonsterSize = c.size;
        // The compared values are streamed because the loop shares one line number; without them a
        // failure would not tell which case broke.
        EXPECT_EQ(entry.HasNewMonsterSize(), c.expected)
            << c.change << " " << c.size.x << "," << c.size.y << "," << c.size.z;
    }
}

TEST_F(MatchDataTest, CloneScalesTheKindsStatsAndLeavesTheAuthoredRecordAlone) {
    MonsterData kind = Kind(101, 7, 2);
    WaveMonsterData entry;
    // The entry points straight at a local object here, unlike after the constructor, so kind has
    // to outlive the entry and must not be freed by it.
    entry.MonsterObjectData = &kind;
    entry.SpawnAmount = 3;

    WaveMonsterData copy = CloneWaveMonsterData(entry, 1.5f);
    ASSERT_NE(copy.MonsterObjectData, nullptr);
    ASSERT_NE(copy.MonsterObjectData, &kind);
    // Scaled integers are rounded, not cut: 101 * 1.5 = 151.5 gives 152, and the attack 7 * 1.5 =
    // 10.5 gives 11. The second value also rules out rounding halves to the even neighbour, which
    // would give 10.
    EXPECT_EQ(copy.MonsterObjectData->MonsterStats.MaxHealth, 152);
    EXPECT_EQ(copy.MonsterObjectData->MonsterStats.Health, 152);
    EXPECT_EQ(copy.MonsterObjectData->MonsterStats.Attack, 11);
    EXPECT_FLOAT_EQ(copy.MonsterObjectData->MonsterStats.AutoRecoverHealth, 3);
    // Speed and gold are outside the scaling, so a higher modifier makes a monster tougher without
    // making it faster or richer.
    EXPECT_FLOAT_EQ(copy.MonsterObjectData->MonsterStats.MoveSpeed, 1.25f);
    EXPECT_EQ(copy.MonsterObjectData->MonsterStats.GoldDrop, 3);
    EXPECT_EQ(copy.SpawnAmount, 3);

    EXPECT_EQ(kind.MonsterStats.MaxHealth, 101);
    EXPECT_EQ(kind.MonsterStats.Attack, 7);
    // Writing through the clone after the comparison proves that the two share no storage; equal
    // values alone would not.
    copy.MonsterObjectData->MonsterStats.Attack = 1000;
    EXPECT_EQ(kind.MonsterStats.Attack, 7);
}

// Override stats are taken as final numbers. With a modifier of 2 the health stays 33 rather than
// 66, and the kind's own 100 plays no part.
TEST_F(MatchDataTest, OverridingEntryKeepsItsStatsUnscaledByAnyModifier) {
    MonsterData kind = Kind(100, 10);
    WaveMonsterData entry;
    entry.MonsterObjectData = &kind;
    entry.OverrideMonsterStat = true;
    entry.NewMonsterStat.MaxHealth = 33;
    entry.NewMonsterStat.Attack = 4;
    for (float modifier : {1.0f, 2.0f, 5.5f}) {
        WaveMonsterData copy = CloneWaveMonsterData(entry, modifier);
        EXPECT_EQ(copy.MonsterObjectData->MonsterStats.MaxHealth, 33) << modifier;
        EXPECT_EQ(copy.MonsterObjectData->MonsterStats.Attack, 4) << modifier;
    }
}

// The modifier alone would give 100 * 2 = 200; match level 12 lifts the result to 300. The bonus
// is read from the shared match level at the time of the clone, so the level has to be set first.
TEST_F(MatchDataTest, CloneAddsTheMatchLevelHealthBonus) {
    CommonFunction::SetMatchLevel(12);
    MonsterData kind = Kind(100, 10);
    WaveMonsterData entry;
    entry.MonsterObjectData = &kind;
    // The temporary clone lives until the end of the full expression, which is long enough to read
    // the monster it holds.
    EXPECT_EQ(CloneWaveMonsterData(entry, 2).MonsterObjectData->MonsterStats.MaxHealth, 300);
}

// Cloning must cope with a missing monster: nothing is scaled, and the remaining members, such as
// SpawnAmount, are still carried over.
TEST_F(MatchDataTest, CloneOfAnEntryWithoutMonsterHasNone) {
    WaveMonsterData entry;
    entry.SpawnAmount = 2;
    WaveMonsterData copy = CloneWaveMonsterData(entry, 2);
    EXPECT_EQ(copy.MonsterObjectData, nullptr);
    EXPECT_EQ(copy.SpawnAmount, 2);
}

TEST_F(MatchDataTest, StarCountCountsEachFlagOnce) {
    struct Case {
        bool cleared, fullHp, fast;
        int stars;
    };
    // The last row shows that the flags are added independently: a level that is not cleared still
    // gets 2 from the other two flags.
    const Case cases[] = {{false, false, false, 0}, {true, false, false, 1},
                          {true, true, false, 2},   {true, false, true, 2},
                          {true, true, true, 3},    {false, true, true, 2}};
    for (const Case& c : cases) {
        LevelInfo info;
        info.IsCleared = c.cleared;
        info.IsClearFullHP = c.fullHp;
        info.IsClearFast = c.fast;
        EXPECT_EQ(info.StarCount(), c.stars) << c.cleared << c.fullHp << c.fast;
    }
}

TEST_F(MatchDataTest, StageLookupStaysInsideTheCampaign) {
    LevelData one;
    StageData stages;
    // Stage 0 is left without levels and stage 1 gets three, so the lookups below can miss by
    // stage, by level, and inside an existing but empty stage.
    stages.StageInfos.resize(2);
    stages.StageInfos[1].LevelsInStage.resize(3);
    stages.StageInfos[1].LevelsInStage[2].Level = &one;
    ASSERT_NE(stages.Find(1, 2), nullptr);
    EXPECT_EQ(stages.Find(1, 2)->Level, &one);
    EXPECT_EQ(stages.Find(0, 0), nullptr);
    // Level 3 is one past the last index of a three-level stage, and stage 2 is one past the last
    // stage. Both give null, as does a negative stage, so callers can test the pointer instead of
    // checking ranges first.
    EXPECT_EQ(stages.Find(1, 3), nullptr);
    EXPECT_EQ(stages.Find(2, 0), nullptr);
    EXPECT_EQ(stages.Find(-1, 0), nullptr);
    // A modifier of 1 is the neutral default: a level that does not set one leaves monster stats
    // unscaled.
    EXPECT_FLOAT_EQ(LevelData().StatsModifier, 1);
}

// Authored content: references between assets resolve, and mistakes are reported by place.
class MatchContentTest : public ::testing::Test {
protected:
    // Runs before each test of this fixture, so registration is repeated within one process and
    // has to tolerate that. It comes before any database is loaded, as loading needs the asset
    // types to be known.
    void SetUp() override { RegisterMatchContent(); }

    // The extra text lands inside the data object, right after MonsterStats, so it must be empty
    // or begin with a comma to keep the JSON valid.
    static std::string Monster(const std::string& id, int monsterId, const std::string& extra) {
        return R"({"type": "MonsterData", "id": ")" + id + R"(", "data": {"MonsterId": )" +
               std::to_string(monsterId) +
               R"(, "MonsterName": "M", "MonsterObject": "monsters/goblin", "MonsterStats":
               {"MaxHealth": 20, "Attack": 2, "MoveSpeed": 1})" +
               extra + "}}";
    }
    // Everything but the level is fixed and valid, so a problem in a load comes from the level
    // text. The stage list refers to levels/level_01, so the level passed in has to carry that id
    // for the reference to resolve.
    static std::map<std::string, std::string> Files(const std::string& level) {
        return {
            {"templates/monsters/goblin.json", R"({"name": "Goblin"})"},
            {"assets/monsters/goblin.json", Monster("monsters/goblin", 1, "")},
            {"assets/monsters/bat.json",
             Monster("monsters/bat", 2, R"(, "MonsterAltitude": "Fly")")},
            {"assets/levels/level_01.json", level},
            {"assets/levels/stages.json", R"({"type": "StageData", "id": "stages", "data":
                {"StageInfos": [{"StageId": 0, "StageName": "Meadow", "LevelsInStage":
                  [{"Level": "levels/level_01", "LevelId": 1, "IsUnlocked": true}]}]}})"},
        };
    }
};

// The bat is both boss and timed monster, so two references have to end at one asset. The timed
// entry also sets a size and its own stats, to cover nested objects and vectors in the same load.
const char* GOOD_LEVEL = R"({"type": "LevelData", "id": "levels/level_01", "data": {
    "LevelId": 1, "StatsModifier": 1.5,
    "BaseMonsterData": {"MonsterObjectData": "monsters/goblin", "SpawnIterationTime": 2, "SpawnAmount": 10},
    "BossData": {"MonsterObjectData": "monsters/bat", "TimeStartSpawning": 60, "SpawnAmount": 1},
    "MonsterInLevelData": [{"MonsterObjectData": "monsters/bat", "TimeStartSpawning": 5,
        "TimeEndSpawning": 20, "SpawnIterationTime": 1, "SpawnAmount": 30,
        "ChangeMonsterSize": true, "NewMonsterSize": [1.5, 1.5, 1],
        "OverrideMonsterStat": true, "NewMonsterStat": {"MaxHealth": 7}}]}})";

TEST_F(MatchContentTest, LevelsAndStagesReferToTheirAssets) {
    engine::content::ContentDatabase db;
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty problem list of a good load.
    ASSERT_TRUE(db.LoadFromMemory(Files(GOOD_LEVEL))) << db.problems().front().ToString();
    auto* goblin = db.Get<MonsterData>("monsters/goblin");
    auto* bat = db.Get<MonsterData>("monsters/bat");
    auto* level = db.Get<LevelData>("levels/level_01");
    auto* stages = db.Get<StageData>("stages");
    ASSERT_TRUE(goblin && bat && level && stages);
    EXPECT_EQ(bat->MonsterAltitude, MonsterAltitude::Fly);
    EXPECT_EQ(goblin->MonsterStats.MaxHealth, 20);
    EXPECT_EQ(goblin->MonsterObject.id, "monsters/goblin");
    EXPECT_FLOAT_EQ(level->StatsModifier, 1.5f);
    // Comparing addresses shows that a reference resolves to the database's own object and not to
    // a copy with equal values.
    EXPECT_EQ(level->BaseMonsterData.MonsterObjectData, goblin);
    EXPECT_EQ(level->BossData.MonsterObjectData, bat);
    ASSERT_EQ(level->MonsterInLevelData.size(), 1u);
    const WaveMonsterData& timed = level->MonsterInLevelData[0];
    EXPECT_EQ(timed.MonsterObjectData, bat);
    EXPECT_TRUE(timed.HasNewMonsterSize());
    EXPECT_EQ(timed.NewMonsterStat.MaxHealth, 7);
    ASSERT_NE(stages->Find(0, 0), nullptr);
    EXPECT_EQ(stages->Find(0, 0)->Level, level);
    EXPECT_TRUE(stages->Find(0, 0)->IsUnlocked);
}

// The pointer is a path from the root of the asset file, hence the leading /data. A wrong value or
// an unknown key is reported at its own path, while a missing BossData has no place of its own and
// is reported at the object that lacks it.
TEST_F(MatchContentTest, MistakesInALevelAreReportedWhereTheyAre) {
    struct Case {
        const char* label;
        std::string level;
        std::string pointer;
    };
    const Case cases[] = {
        {"unknown monster",
         R"({"type": "LevelData", "id": "levels/level_01", "data": {"LevelId": 1,
            "BaseMonsterData": {"MonsterObjectData": "monsters/nobody"},
            "BossData": {"MonsterObjectData": "monsters/bat"}}})",
         "/data/BaseMonsterData/MonsterObjectData"},
        {"negative amount",
         R"({"type": "LevelData", "id": "levels/level_01", "data": {"LevelId": 1,
            "BaseMonsterData": {"MonsterObjectData": "monsters/goblin", "SpawnAmount": -1},
            "BossData": {"MonsterObjectData": "monsters/bat"}}})",
         "/data/BaseMonsterData/SpawnAmount"},
        {"no boss",
         R"({"type": "LevelData", "id": "levels/level_01", "data": {"LevelId": 1,
            "BaseMonsterData": {"MonsterObjectData": "monsters/goblin"}}})",
         "/data"},
        {"misspelt field",
         R"({"type": "LevelData", "id": "levels/level_01", "data": {"LevelId": 1,
            "BaseMonsterData": {"MonsterObjectData": "monsters/goblin"},
            "BossData": {"MonsterObjectData": "monsters/bat", "SpawnAmout": 1}}})",
         "/data/BossData/SpawnAmout"},
    };
    for (const Case& c : cases) {
        engine::content::ContentDatabase db;
        EXPECT_FALSE(db.LoadFromMemory(Files(c.level))) << c.label;
        // One mistake may bring other problems with it, so the whole list is searched, and a match
        // needs both the file and the pointer.
        bool found = false;
        for (const auto& p : db.problems())
            found = found || (p.file == "assets/levels/level_01.json" && p.pointer == c.pointer);
        EXPECT_TRUE(found) << c.label << ": "
                           << (db.problems().empty() ? "no problem"
                                                     : db.problems().front().ToString());
    }
}

}  // namespace match_data_test
