/*
 * Makes working copies of monster kinds and wave entries and settles which stats the copied
 * entry's monster gets.
 */
#include "match/DataClone.h"

#include "core/CommonFunction.h"

namespace Quarlow::TowerDefense {

MonsterData CloneMonsterData(const MonsterData& data) {
    return data;
}

WaveMonsterData CloneWaveMonsterData(const WaveMonsterData& data, float modifier) {
    WaveMonsterData copy(data.MonsterObjectData, data.TimeStartSpawning, data.TimeEndSpawning,
                         data.SpawnIterationTime, data.SpawnAmount, data.OverrideMonsterStat,
                         data.NewMonsterStat, data.ChangeMonsterSize, data.NewMonsterSize);
    // An entry without a monster kind has no stats to fill and is returned as copied.
    if (copy.MonsterObjectData) {
        // Scaling starts from the stats in `data`: a modifier of 1 keeps them, and an override
        // ignores it.
        copy.MonsterObjectData->MonsterStats =
            data.OverrideMonsterStat ? CommonFunction::CloneCharacterStats(data.NewMonsterStat, 1)
                                     : CommonFunction::CloneCharacterStats(
                                           data.MonsterObjectData->MonsterStats, modifier);
    }
    return copy;
}

}  // namespace Quarlow::TowerDefense
