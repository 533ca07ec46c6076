#pragma once

#include <cstddef>
#include <vector>

#include "match/WaveMonsterData.h"

namespace Quarlow::TowerDefense {

// The spawn plan of one campaign level (or of endless mode).
class LevelData {
public:
    // Timed entries a plan may hold. The shipped levels use a handful; every entry makes a spawn
    // group with a pool of its own, so a plan in the thousands is a mistake, not a level.
    static constexpr std::size_t MAX_TIMED_ENTRIES = 1000;

    // Numbered from 1 in play order over the whole campaign; equals its LevelInfo's LevelId.
    int LevelId = 0;
    // Authored length; nothing reads it.
    float TotalSecondsInGame = 0;
    // Scales health, recovery and attack of every entry that does not override its stats.
    float StatsModifier = 1;
    // Only its start time is scheduled; its monsters are bosses.
    WaveMonsterData BossData;
    // Only its start time is scheduled; it spawns until its amount is reached.
    WaveMonsterData BaseMonsterData;
    std::vector<WaveMonsterData> MonsterInLevelData;
};

}  // namespace Quarlow::TowerDefense
