#include "match/MatchContent.h"

#include "battle/Tower.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"

namespace Quarlow::TowerDefense {

void Describe(engine::content::Schema<MonsterData>& s) {
    s.Field("MonsterId", &MonsterData::MonsterId).Required();
    s.Field("MonsterSpinSkinId", &MonsterData::MonsterSpinSkinId);
    s.Field("MonsterIngameImage", &MonsterData::MonsterIngameImage);
    s.Field("MonsterName", &MonsterData::MonsterName).NonEmpty();
    s.Field("MonsterDesc", &MonsterData::MonsterDesc);
    s.Field("MonsterAltitude", &MonsterData::MonsterAltitude);
    s.Field("MonsterStats", &MonsterData::MonsterStats).Required();
    s.Field("MonsterIcon", &MonsterData::MonsterIcon);
    s.Field("MonsterBullet", &MonsterData::MonsterBullet);
    s.Field("MonsterObject", &MonsterData::MonsterObject).Required();
}

void Describe(engine::content::Schema<MonsterDataList>& s) {
    s.Field("Monsters", &MonsterDataList::Monsters);
}

void Describe(engine::content::Schema<WaveMonsterData>& s) {
    s.Field("MonsterObjectData", &WaveMonsterData::MonsterObjectData).Required();
    s.Field("TimeStartSpawning", &WaveMonsterData::TimeStartSpawning).Min(0);
    s.Field("TimeEndSpawning", &WaveMonsterData::TimeEndSpawning).Min(0);
    s.Field("SpawnIterationTime", &WaveMonsterData::SpawnIterationTime);
    s.Field("SpawnAmount", &WaveMonsterData::SpawnAmount).Min(0);
    s.Field("OverrideMonsterStat", &WaveMonsterData::OverrideMonsterStat);
    s.Field("NewMonsterStat", &WaveMonsterData::NewMonsterStat);
    s.Field("ChangeMonsterSize", &WaveMonsterData::ChangeMonsterSize);
    s.Field("NewMonsterSize", &WaveMonsterData::NewMonsterSize);
}

void Describe(engine::content::Schema<LevelData>& s) {
    s.Field("LevelId", &LevelData::LevelId).Required().Min(0);
    s.Field("TotalSecondsInGame", &LevelData::TotalSecondsInGame).Min(0);
    s.Field("StatsModifier", &LevelData::StatsModifier).Min(0);
    s.Field("BossData", &LevelData::BossData).Required();
    s.Field("BaseMonsterData", &LevelData::BaseMonsterData).Required();
    s.Field("MonsterInLevelData", &LevelData::MonsterInLevelData);
}

void Describe(engine::content::Schema<LevelInfo>& s) {
    s.Field("Level", &LevelInfo::Level);
    s.Field("LevelId", &LevelInfo::LevelId).Required().Min(1);
    s.Field("IsUnlocked", &LevelInfo::IsUnlocked);
    s.Field("IsCleared", &LevelInfo::IsCleared);
    s.Field("IsClearFullHP", &LevelInfo::IsClearFullHP);
    s.Field("IsClearFast", &LevelInfo::IsClearFast);
}

void Describe(engine::content::Schema<StageInfo>& s) {
    s.Field("StageId", &StageInfo::StageId).Required().Min(0);
    s.Field("StageName", &StageInfo::StageName);
    s.Field("StageImage", &StageInfo::StageImage);
    s.Field("LevelsInStage", &StageInfo::LevelsInStage).NonEmpty();
}

void Describe(engine::content::Schema<StageData>& s) {
    s.Field("StageInfos", &StageData::StageInfos).NonEmpty();
}

void Describe(engine::content::Schema<MonsterSpawner>& s) {
    s.Field("monsterGroundSpawnTransform", &MonsterSpawner::monsterGroundSpawnTransform);
    s.Field("monsterFlySpawnTransform", &MonsterSpawner::monsterFlySpawnTransform);
    s.Field("towerBase", &MonsterSpawner::towerBase);
    s.Field("currentLevel", &MonsterSpawner::currentLevel);
    s.Field("subSpawnerObject", &MonsterSpawner::subSpawnerObject);
    s.Field("endlessLevel", &MonsterSpawner::endlessLevel);
    s.Field("waveBarUI", &MonsterSpawner::waveBarUI);
    s.Field("levelText", &MonsterSpawner::levelText);
    s.Field("timerText", &MonsterSpawner::timerText);
    s.Field("monsterCooldownTimerObject", &MonsterSpawner::monsterCooldownTimerObject);
    s.Field("endlessModifier", &MonsterSpawner::endlessModifier).Min(0);
    s.Field("modifierPerWave", &MonsterSpawner::modifierPerWave).Min(0);
    s.Field("bossTimer", &MonsterSpawner::bossTimer).Min(0);
    s.Field("stageData", &MonsterSpawner::stageData);
}

// A spawn group takes everything from the spawner when it starts.
void Describe(engine::content::Schema<SubSpawner>&) {}

void RegisterMatchContent() {
    using engine::content::AssetRegistry;
    AssetRegistry::Register<MonsterData>("MonsterData");
    AssetRegistry::Register<MonsterDataList>("MonsterDataList");
    AssetRegistry::Register<LevelData>("LevelData");
    AssetRegistry::Register<StageData>("StageData");
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<MonsterSpawner>("MonsterSpawner");
    ComponentRegistry::Register<SubSpawner>("SubSpawner");
}

}  // namespace Quarlow::TowerDefense
