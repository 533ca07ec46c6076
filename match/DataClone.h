#pragma once

#include "battle/MonsterData.h"
#include "match/WaveMonsterData.h"

// The copies of authored level data that a spawn group works on. They sit beside the level records
// rather than in CommonFunction because the core frame does not know the match's records.

namespace Quarlow::TowerDefense {

// A field-by-field copy; object templates and sprites are names and stay shared.
MonsterData CloneMonsterData(const MonsterData& data);

// A copy of the entry that owns a copy of its monster kind, whose stats are the entry's
// NewMonsterStat unscaled when it overrides them, else the kind's stats scaled by `modifier`.
WaveMonsterData CloneWaveMonsterData(const WaveMonsterData& data, float modifier);

}  // namespace Quarlow::TowerDefense
