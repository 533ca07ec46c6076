#include "skills/SkillSlotSummon.h"

#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "core/CommonFunction.h"
#include "core/IngameGlobalData.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

namespace {

constexpr const char* SPAWN_UNIT = "SpawnUnit";
constexpr const char* RESPAWN_UNIT = "RespawnUnit";
constexpr float SPAWN_INTERVAL = 1;
// Units of one skill stand this far apart along x when they appear, so that they do not overlap.
constexpr float UNIT_SPACING = 0.6f;

engine::GameObject* NodeObject(engine::Transform* node) {
    return node ? node->gameObject() : nullptr;
}

}  // namespace

void SkillSlotSummon::Start() {
    TakeSkill();
    SpawnUnit();
    SkillSlotCreatedEvent::Trigger(this);
}

void SkillSlotSummon::SpawnUnit() {
    if (unitCounter < 0 || unitCounter >= static_cast<int>(skillData.SummonUnits.size())) return;
    const SkillSummonUnit& unit = skillData.SummonUnits[static_cast<std::size_t>(unitCounter)];
    IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    const Stats& stats = skillData.SkillStats;
    if (IsSubTowerSkill(skillData)) {
        // A sub-tower stands where its slot is mounted, kept under the scene's sub-tower node.
        engine::GameObject* made =
            SpawnAt(unit.UnitObject, transform().position(),
                    NodeObject(anchors ? anchors->SubTowerTransform : nullptr));
        if (made) {
            spawnedUnit.emplace_back(made);
            if (SubTower* tower = made->GetComponent<SubTower>()) {
                tower->Initialization(stats, this, unit.UnitBullet);
            } else {
                engine::Log::Warning("Sub-tower " + unit.UnitObject.id + " has no SubTower");
            }
        }
    } else {
        const bool building = skillData.SkillSpawnType == SkillSpawnType::Building;
        engine::Transform* node = nullptr;
        if (anchors) {
            node = building              ? anchors->SubBuildingTransform
                   : stats.CanBeTargeted ? anchors->SummonUnitTransform
                                         : anchors->DroneTransform;
        }
        engine::Vec3 at = node ? node->position() : transform().position();
        if (building && anchors && !anchors->summonBuildingPosition.empty()) {
            at = anchors->GetRandomBuildingPos();
        } else {
            at.x -= UNIT_SPACING * static_cast<float>(unitCounter);
        }
        engine::GameObject* made = SpawnAt(unit.UnitObject, at, NodeObject(node));
        if (made) {
            spawnedUnit.emplace_back(made);
            if (SummonUnit* summon = made->GetComponent<SummonUnit>()) {
                summon->Initialization(unit, this, stats);
            } else {
                engine::Log::Warning("Summoned unit " + unit.UnitObject.id + " has no SummonUnit");
            }
        }
    }
    unitCounter += 1;
    if (unitCounter < static_cast<int>(skillData.SummonUnits.size()))
        Invoke(SPAWN_UNIT, SPAWN_INTERVAL, [this] { SpawnUnit(); });
}

void SkillSlotSummon::UnitDestroyed(engine::GameObject* /*destroyedUnit*/) {
    const float reload = ReducedCooldown();
    if (SkillIconView* icon = selectedSkillUI.Get()) icon->StartCooldown(reload);
    // One countdown per slot, restarted by every loss as the icon shows it. Stacked countdowns
    // would each bring back every fallen unit, so units that fell together would come back as
    // many times over, and soon a unit would stand up again every few frames.
    CancelInvoke(RESPAWN_UNIT);
    Invoke(RESPAWN_UNIT, reload, [this] { RespawnUnit(); });
}

void SkillSlotSummon::RespawnUnit() {
    const bool building = skillData.SkillSpawnType == SkillSpawnType::Building;
    // Copied: a unit coming back may report to this slot while the list is walked.
    const auto units = spawnedUnit;
    for (const auto& ref : units) {
        engine::GameObject* obj = ref.Get();
        if (!obj) continue;
        if (SubTower* tower = obj->GetComponent<SubTower>()) {
            tower->ResetData();
        } else if (SummonUnit* unit = obj->GetComponent<SummonUnit>()) {
            if (building || !obj->activeSelf()) unit->ResetData();
        }
    }
    if (SkillIconView* icon = selectedSkillUI.Get()) icon->IsSpawn();
}

void SkillSlotSummon::LevelUpSkill() {
    if (currentLevel >= static_cast<int>(skillData.SkillLevelUpStats.size())) return;
    if (IsSubTowerSkill(skillData)) {
        for (const auto& ref : spawnedUnit) {
            engine::GameObject* obj = ref.Get();
            SubTower* tower = obj ? obj->GetComponent<SubTower>() : nullptr;
            if (!tower) continue;
            tower->SubTowerLevelUp();
            tower->UpdateStats(skillData, currentLevel);
        }
    } else {
        skillData.SkillStats = CommonFunction::CombineStats(
            skillData.SkillStats,
            skillData.SkillLevelUpStats[static_cast<std::size_t>(currentLevel)]);
        skillCooldown = static_cast<float>(skillData.SkillCooldown);
        SizeRange(RANGE_HEIGHT);
        for (const auto& ref : spawnedUnit) {
            engine::GameObject* obj = ref.Get();
            if (SummonUnit* unit = obj ? obj->GetComponent<SummonUnit>() : nullptr)
                unit->UpdateStats(skillData, currentLevel);
        }
    }
    currentLevel += 1;
}

}  // namespace Quarlow::TowerDefense
