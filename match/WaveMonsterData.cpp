/*
 * Builds a wave entry that holds its own copy of the monster data, so changes to the entry's copy
 * do not touch the source object, and decides whether its size override applies.
 */
#include "match/WaveMonsterData.h"

#include "match/DataClone.h"

namespace Quarlow::TowerDefense {

WaveMonsterData::WaveMonsterData(const MonsterData* monsterObjectData, float timeStartSpawning,
                                 float timeEndSpawning, float spawnIterationTime, int spawnAmount,
                                 bool overrideMonsterStat, const Stats& newMonsterStat,
                                 bool changeMonsterSize, engine::Vec3 newMonsterSize)
    : TimeStartSpawning(timeStartSpawning),
      TimeEndSpawning(timeEndSpawning),
      SpawnIterationTime(spawnIterationTime),
      SpawnAmount(spawnAmount),
      OverrideMonsterStat(overrideMonsterStat),
      NewMonsterStat(newMonsterStat),
      ChangeMonsterSize(changeMonsterSize),
      NewMonsterSize(newMonsterSize) {
    // MonsterObjectData points into the owned clone and must not outlive it. Null input makes no
    // clone, and SubSpawner spawns nothing for an entry without monster data.
    if (monsterObjectData) {
        ownedMonsterData_ = std::make_shared<MonsterData>(CloneMonsterData(*monsterObjectData));
        MonsterObjectData = ownedMonsterData_.get();
    }
}

bool WaveMonsterData::HasNewMonsterSize() const {
    // The squared length spares a square root: 1e-10 stands for a length of 0.00001. A zero vector
    // therefore keeps the template's scale even with the flag set, instead of shrinking the
    // monster to nothing.
    const float sq = NewMonsterSize.x * NewMonsterSize.x + NewMonsterSize.y * NewMonsterSize.y +
                     NewMonsterSize.z * NewMonsterSize.z;
    return ChangeMonsterSize && sq >= 1e-10f;
}

}  // namespace Quarlow::TowerDefense
