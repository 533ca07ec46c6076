/*
 * Checks how a level's wave entries become the spawner's time table. The builder emits the filler
 * start, the boss start, then a start and an end for each timed entry, and orders these rows by
 * time without disturbing equal ones. Rows point back into the level, so the tests identify
 * entries by address and keep the level alive and unchanged while they read the table. The number
 * formatting used for group names is checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "match/MonsterSpawner.h"

namespace match_spawner_table_test {

using namespace Quarlow::TowerDefense;
using Detail = MonsterSpawner::SpawnerTimeDetail;
using Type = MonsterSpawner::SpawnerTimeType;

// No monster is set: the table depends on the times and the entry's address.
WaveMonsterData Timed(float start, float end) {
    WaveMonsterData e;
    e.TimeStartSpawning = start;
    e.TimeEndSpawning = end;
    return e;
}

// Six rows share the time 5, so the sort has to be stable. An unstable one could put an end before
// its own start, or the boss before the filler, and still be ordered by time.
TEST(MatchSpawnerTable, EqualTimesKeepFillerBossThenTimedEntriesInListOrder) {
    LevelData level;
    level.BaseMonsterData = Timed(5, 0);
    level.BossData = Timed(5, 0);
    level.MonsterInLevelData = {Timed(5, 5), Timed(2, 5), Timed(5, 9)};
    const auto table = MonsterSpawner::BuildTimeTable(&level);

    struct Want {
        float time;
        Type type;
        const WaveMonsterData* entry;
        bool boss;
    };
    const auto& timed = level.MonsterInLevelData;
    // The second timed entry starts at 2 and moves to the front, yet its end at 5 stays between
    // the first entry's end and the third entry's start, where list order put it.
    const std::vector<Want> want = {
        {2, Type::Start, &timed[1], false},      {5, Type::Start, &level.BaseMonsterData, false},
        {5, Type::Start, &level.BossData, true}, {5, Type::Start, &timed[0], false},
        {5, Type::End, &timed[0], false},        {5, Type::End, &timed[1], false},
        {5, Type::Start, &timed[2], false},      {9, Type::End, &timed[2], false},
    };
    ASSERT_EQ(table.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(table[i].Time, want[i].time) << i;
        EXPECT_EQ(table[i].Type, want[i].type) << i;
        EXPECT_EQ(table[i].MonsterData, want[i].entry) << i;
        EXPECT_EQ(table[i].IsBoss, want[i].boss) << i;
        EXPECT_FALSE(table[i].SubSpawnObject) << i;
    }
}

// Every stop knows the start of its own entry, wherever sorting put either: before it, after it
// (an end authored before its start) or at the same time.
TEST(MatchSpawnerTable, EachEndPointsAtTheStartOfItsOwnEntry) {
    LevelData level;
    level.BaseMonsterData = Timed(0, 0);
    level.BossData = Timed(50, 0);
    // The first and last entries have the same times, so matching an end to a start by time would
    // mix them up; the entry itself has to decide. Sorted, their starts are rows 4 and 5 and their
    // ends rows 6 and 7.
    level.MonsterInLevelData = {Timed(10, 20), Timed(30, 5), Timed(7, 7), Timed(10, 20)};
    const auto table = MonsterSpawner::BuildTimeTable(&level);
    int ends = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Type != Type::End) {
            // A start row has no partner to look up and keeps -1, so the index may be used on end
            // rows only.
            EXPECT_EQ(table[i].StartIndex, -1) << i;
            continue;
        }
        ++ends;
        ASSERT_GE(table[i].StartIndex, 0) << i;
        ASSERT_LT(table[i].StartIndex, static_cast<int>(table.size())) << i;
        const Detail& start = table[static_cast<std::size_t>(table[i].StartIndex)];
        EXPECT_EQ(start.Type, Type::Start) << i;
        EXPECT_EQ(start.MonsterData, table[i].MonsterData) << i;
    }
    EXPECT_EQ(ends, 4);
    // The entry that ends before it starts has its start later in the table.
    const auto late = std::find_if(table.begin(), table.end(), [&](const Detail& d) {
        return d.Type == Type::End && d.MonsterData == &level.MonsterInLevelData[1];
    });
    ASSERT_NE(late, table.end());
    // The entry timed 30 to 5 has its end in row 1 and its start in row 8, so the index can only
    // be filled in once the final order is known.
    EXPECT_GT(late->StartIndex, late - table.begin());
}

// End times of 3 and 20 are authored here and still produce no rows: the filler and the boss are
// started but not stopped by the table.
TEST(MatchSpawnerTable, FillerAndBossGetNoStopAndNoLevelGivesNoTable) {
    LevelData level;
    level.BaseMonsterData = Timed(0, 3);
    level.BossData = Timed(10, 20);
    const auto table = MonsterSpawner::BuildTimeTable(&level);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].Type, Type::Start);
    EXPECT_EQ(table[1].Type, Type::Start);
    EXPECT_TRUE(MonsterSpawner::BuildTimeTable(nullptr).empty());
}

// The text is as short as it can be while still giving the same float: 0.1f becomes 0.1, not
// 0.100000001. Very small values switch to an exponent of at least two digits.
TEST(MatchSpawnerTable, GroupNamesUseTheShortestFormThatReadsBack) {
    const std::pair<float, const char*> cases[] = {
        {0, "0"}, {20, "20"}, {2.5f, "2.5"}, {0.1f, "0.1"}, {-1.25f, "-1.25"}, {1e-7f, "1e-07"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(MonsterSpawner::FormatFloat(value), text);
}

}  // namespace match_spawner_table_test
