/*
 * Defines how match data is written in content files and which values are accepted. Each Describe
 * overload ties JSON keys to members and sets limits on single fields; a Rule adds a check that
 * needs several fields or the raw JSON. RegisterMatchContent makes the types known to the loader
 * by name, and CheckMatchScenes separately reports battle scenes that the content lacks.
 */
#include "match/MatchContent.h"

#include "battle/Tower.h"
#include "core/StaticValue.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "match/MatchTally.h"

namespace Quarlow::TowerDefense {

namespace {

// A monster that has no health dies of nothing, and one that walks away from the tower leaves the
// field without ever fighting: neither can play. (A speed of 0 is a monster that stands.)
bool CheckMonsterStats(const Stats& stats, engine::content::ReadContext& ctx,
                       const std::string& ptr) {
    // Both values are checked even if the first fails, so the author sees both problems in one
    // run.
    bool ok = true;
    if (stats.MaxHealth < 1)
        ok = ctx.Fail(engine::content::PointerAppend(ptr, "MaxHealth"),
                      "a monster needs at least 1 health, got " + std::to_string(stats.MaxHealth));
    // Written as a negated >= so that NaN is refused too; a plain < 0 would let it pass. Fail
    // stands left of && because it must run even when `ok` is already false.
    if (!(stats.MoveSpeed >= 0))
        ok = ctx.Fail(engine::content::PointerAppend(ptr, "MoveSpeed"),
                      "a monster cannot walk away from the tower: expected 0 or more, got " +
                          MonsterSpawner::FormatFloat(stats.MoveSpeed)) &&
             ok;
    return ok;
}

}  // namespace

// The quoted names are the keys in the asset files, so renaming one breaks existing content even
// if the member keeps its name.
void Describe(engine::content::Schema<MonsterData>& s) {
    s.Field("MonsterId", &MonsterData::MonsterId).Required();
    s.Field("MonsterSpinSkinId", &MonsterData::MonsterSpinSkinId);
    s.Field("MonsterIngameImage", &MonsterData::MonsterIngameImage);
    s.Field("MonsterName", &MonsterData::MonsterName).NonEmpty();
    s.Field("MonsterDesc", &MonsterData::MonsterDesc);
    s.Field("MonsterAltitude", &MonsterData::MonsterAltitude);
    s.Field("MonsterStats", &MonsterData::MonsterStats).Required();
    s.Field("MonsterIcon", &MonsterData::MonsterIcon).Picture();
    s.Field("MonsterBullet", &MonsterData::MonsterBullet);
    s.Field("MonsterObject", &MonsterData::MonsterObject).Required();
    // The rule needs the raw JSON because an absent MonsterStats leaves default values in the
    // record, which cannot be told from authored ones.
    s.Rule([](const MonsterData& m, const engine::content::Json& j,
              engine::content::ReadContext& ctx, const std::string& ptr) {
        // A missing block is already reported as missing.
        if (!j.contains("MonsterStats")) return true;
        return CheckMonsterStats(m.MonsterStats, ctx,
                                 engine::content::PointerAppend(ptr, "MonsterStats"));
    });
}

void Describe(engine::content::Schema<MonsterDataList>& s) {
    s.Field("Monsters", &MonsterDataList::Monsters);
}

// The start and end times are not compared with each other. An end before its start still loads,
// and the spawner ignores that stop.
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
    s.Rule([](const WaveMonsterData& w, const engine::content::Json&,
              engine::content::ReadContext& ctx, const std::string& ptr) {
        // Without the override the new stats are not checked, so an entry may leave them out or
        // leave them unfinished.
        if (!w.OverrideMonsterStat) return true;
        return CheckMonsterStats(w.NewMonsterStat, ctx,
                                 engine::content::PointerAppend(ptr, "NewMonsterStat"));
    });
}

void Describe(engine::content::Schema<LevelData>& s) {
    // 0 is accepted here, while a LevelInfo id must be at least 1; a plan with id 0 therefore
    // matches no campaign entry.
    s.Field("LevelId", &LevelData::LevelId).Required().Min(0);
    s.Field("TotalSecondsInGame", &LevelData::TotalSecondsInGame).Min(0);
    s.Field("StatsModifier", &LevelData::StatsModifier).Min(0);
    s.Field("BossData", &LevelData::BossData).Required();
    s.Field("BaseMonsterData", &LevelData::BaseMonsterData).Required();
    s.Field("MonsterInLevelData", &LevelData::MonsterInLevelData);
    s.Rule([](const LevelData& level, const engine::content::Json&,
              engine::content::ReadContext& ctx, const std::string& ptr) {
        // Exactly 1000 timed entries pass and 1001 fail. The boss and base entries are separate
        // fields and do not count.
        if (level.MonsterInLevelData.size() <= LevelData::MAX_TIMED_ENTRIES) return true;
        return ctx.Fail(engine::content::PointerAppend(ptr, "MonsterInLevelData"),
                        std::to_string(level.MonsterInLevelData.size()) +
                            " timed spawn entries; a level holds at most " +
                            std::to_string(LevelData::MAX_TIMED_ENTRIES));
    });
}

void Describe(engine::content::Schema<LevelInfo>& s) {
    // Not required, so an entry without a plan loads; when it is selected, the spawner warns and
    // plays the level set in its scene.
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
    s.Field("StageImage", &StageInfo::StageImage).Picture();
    s.Field("Backdrop", &StageInfo::Backdrop);
    // An empty list is refused, so a stage that loads has at least one level to select.
    s.Field("LevelsInStage", &StageInfo::LevelsInStage).NonEmpty();
}

void Describe(engine::content::Schema<StageData>& s) {
    s.Field("StageInfos", &StageData::StageInfos).NonEmpty();
}

// No reference is required, since the spawner copes with gaps: a missing text is skipped, a
// missing spawn point puts groups under the spawner itself, and a missing template gives a plain
// group. Only having no level at all stops the spawning.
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
    // A negative step is refused, so later endless passes never get a lower modifier than earlier
    // ones.
    s.Field("modifierPerWave", &MonsterSpawner::modifierPerWave).Min(0);
    // Counts only where Start does not replace it: in a campaign match outside the tutorial the
    // tuning value is used instead.
    s.Field("bossTimer", &MonsterSpawner::bossTimer).Min(0);
    s.Field("stageData", &MonsterSpawner::stageData);
}

// A spawn group takes everything from the spawner when it starts.
void Describe(engine::content::Schema<SubSpawner>&) {}

// Each missing scene gets its own problem, so a folder without either gives two and a complete one
// gives an empty list.
std::vector<engine::content::Problem> CheckMatchScenes(const engine::content::ContentDatabase& db) {
    std::vector<engine::content::Problem> problems;
    for (std::string_view scene : {STATIC_VALUE::GAMEPLAY_SCENE, STATIC_VALUE::TUTORIAL_SCENE})
        if (!db.HasScene(scene))
            problems.push_back({"scenes/" + std::string(scene) + ".json", "",
                                "missing: the scene \"" + std::string(scene) +
                                    "\" cannot be built, so no match of it can start"});
    return problems;
}

void RegisterMatchContent() {
    using engine::content::AssetRegistry;
    // These strings are the type names that content files use, so they must stay in step with the
    // authored data.
    AssetRegistry::Register<MonsterData>("MonsterData");
    AssetRegistry::Register<MonsterDataList>("MonsterDataList");
    AssetRegistry::Register<LevelData>("LevelData");
    AssetRegistry::Register<StageData>("StageData");
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<MonsterSpawner>("MonsterSpawner");
    ComponentRegistry::Register<SubSpawner>("SubSpawner");
    // Lets a scene file author its own tally; GameplayScene::Build adds one only when the scene
    // has none.
    ComponentRegistry::Register<MatchTally>("MatchTally");
}

}  // namespace Quarlow::TowerDefense
