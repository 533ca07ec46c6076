/*
 * Fires a black hole at the slot's target and then reloads. SkillSpawn places the hole, hands it
 * the slot's skill copy and starts the reload, with the shared SkillSpawn last to clear the stun
 * and play the sound.
 */
#include "skills/SkillSlotBlackhole.h"

#include "battle/Character.h"
#include "battle/Monster.h"
#include "core/GameValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/AudioManager.h"
#include "skills/Blackhole.h"

namespace Quarlow::TowerDefense {

namespace {

constexpr float HOLE_RAISE = 2;

}  // namespace

void SkillSlotBlackhole::Start() {
    SkillSlot::Start();
    SizeRange(RANGE_HEIGHT);
}

void SkillSlotBlackhole::SkillSpawn() {
    Character* target = currentTarget.Get();
    // The target may have gone since it was chosen, so the closest remaining monster takes its
    // place. With none left, the slot queues again without spending its reload.
    if (!target || !target->gameObject()->activeInHierarchy()) {
        currentTarget = ClosestTarget();
        target = currentTarget.Get();
        if (!target) {
            currentSkillState = SkillStates::SkillQueue;
            return;
        }
    }
    const engine::Vec3 at = target->transform().position() + engine::Vec3{0, HOLE_RAISE, 0};
    // The reload below starts even when no hole could be made.
    if (engine::GameObject* made = SpawnAt(skillData.SkillBullet, at, nullptr)) {
        if (Blackhole* hole = made->GetComponent<Blackhole>()) {
            hole->Initialization(skillData);
            if (currentLevel > GAME_VALUE::MAX_SKILL_LEVEL) hole->UnlockHiddenLevel();
        } else {
            engine::Log::Warning("Black hole " + skillData.SkillBullet.id + " has no Blackhole");
        }
    }
    skillCooldown = static_cast<float>(skillData.SkillCooldown);
    ChangeStateToCooldown();
    SkillSlot::SkillSpawn();
}

void SkillSlotBlackhole::LevelUpSkill() {
    AddNextLevelStats();
}

void SkillSlotBlackhole::PlaySkillSound() {
    AudioManager::Instance()->PlaySkillSound("blackhole", false);
}

}  // namespace Quarlow::TowerDefense
