/*
 * Hangs one cloud per summon entry of the skill on the target, then starts a single reload for
 * them all. A target that has gone sends the slot back to the queue before anything is made.
 */
#include "skills/SkillSlotThunderCloud.h"

#include "battle/Character.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "skills/ThunderCloud.h"

namespace Quarlow::TowerDefense {

void SkillSlotThunderCloud::Start() {
    SkillSlot::Start();
    SizeRange(RANGE_HEIGHT);
}

void SkillSlotThunderCloud::SkillSpawn() {
    Character* target = currentTarget.Get();
    if (!target || !target->gameObject()->activeInHierarchy()) {
        currentSkillState = SkillStates::SkillQueue;
        return;
    }
    for (const SkillSummonUnit& unit : skillData.SummonUnits) {
        engine::GameObject* made =
            SpawnAt(unit.UnitObject, target->transform().position(), target->gameObject());
        if (!made) continue;
        if (ThunderCloud* cloud = made->GetComponent<ThunderCloud>()) {
            // Set ahead of Initialization, so the cloud already has its skill id when that runs.
            cloud->skillId = SkillId;
            cloud->Initialization(target, skillData.SkillStats);
        } else {
            engine::Log::Warning("Thunder cloud " + unit.UnitObject.id + " has no ThunderCloud");
            // Removed so that an object without its cloud component does not stay attached to the
            // monster.
            engine::Destroy(made);
        }
    }
    skillCooldown = static_cast<float>(skillData.SkillCooldown);
    ChangeStateToCooldown();
    SkillSlot::SkillSpawn();
}

void SkillSlotThunderCloud::LevelUpSkill() {
    AddNextLevelStats();
}

}  // namespace Quarlow::TowerDefense
