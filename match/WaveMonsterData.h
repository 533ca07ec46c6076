#pragma once

#include <memory>
#include <vector>

#include "battle/MonsterData.h"
#include "core/Stats.h"
#include "engine/Math.h"

namespace Quarlow::TowerDefense {

// One spawn entry of a level. Authored entries point at the shared monster asset; entries built
// with the full constructor (the per-group working copies) own a copy of it.
struct WaveMonsterData {
    MonsterData* MonsterObjectData = nullptr;
    float TimeStartSpawning = 0;
    float TimeEndSpawning = 0;
    // 0 or less: the entry spawns exactly one monster.
    float SpawnIterationTime = 0;
    int SpawnAmount = 0;
    bool OverrideMonsterStat = false;
    Stats NewMonsterStat;
    bool ChangeMonsterSize = false;
    engine::Vec3 NewMonsterSize{0, 0, 0};

    WaveMonsterData() = default;
    // Stores a copy of `monsterObjectData` (null stays null) and the other values unchanged.
    WaveMonsterData(const MonsterData* monsterObjectData, float timeStartSpawning,
                    float timeEndSpawning, float spawnIterationTime, int spawnAmount,
                    bool overrideMonsterStat, const Stats& newMonsterStat, bool changeMonsterSize,
                    engine::Vec3 newMonsterSize);

    // True when the entry asks for a size and that size is not the zero vector.
    bool HasNewMonsterSize() const;

private:
    std::shared_ptr<MonsterData> ownedMonsterData_;
};

// A wave described as counts of monsters; the spawner keeps one of each and no rule uses them.
struct MonsterInWave {
    MonsterData* Monster = nullptr;
    int Amount = 0;
    bool OverrideMonsterStat = false;
    Stats NewMonsterStat;

    MonsterInWave() = default;
    MonsterInWave(MonsterData* monster, int amount, bool overrideMonsterStat,
                  const Stats& newMonsterStat)
        : Monster(monster),
          Amount(amount),
          OverrideMonsterStat(overrideMonsterStat),
          NewMonsterStat(newMonsterStat) {}
};

struct WaveData {
    int WaveNumber = 0;
    std::vector<MonsterInWave> Monsters;

    WaveData() = default;
    WaveData(int waveNumber, std::vector<MonsterInWave> monsters)
        : WaveNumber(waveNumber), Monsters(std::move(monsters)) {}
};

}  // namespace Quarlow::TowerDefense
