/*
 * Fires a skill bullet at the chosen target, made either on the target or at the slot, and starts
 * the reload. Start and LevelUpSkill lean on the shared slot for data and box size, SkillSpawn
 * does the firing, and the laser and missile kinds add only their sounds.
 */
#include "skills/SkillSlotBullet.h"

#include "battle/Character.h"
#include "core/DamageLedger.h"
#include "core/GameValue.h"
#include "engine/Log.h"
#include "services/AudioManager.h"
#include "skills/SkillBullet.h"

namespace Quarlow::TowerDefense {

namespace {

// Holds until the first level-up that adds stats, which takes the box from 20 down to
// RANGE_HEIGHT, 10.
constexpr float FIRST_RANGE_HEIGHT = 20;

bool Present(const Character* c) {
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace

void SkillSlotBullet::Start() {
    SkillSlot::Start();
    SizeRange(FIRST_RANGE_HEIGHT);
}

void SkillSlotBullet::SkillSpawn() {
    Character* target = currentTarget.Get();
    // Unlike the black hole slot, this one picks no other monster; it goes back to the queue with
    // no reload started.
    if (!Present(target)) {
        currentSkillState = SkillStates::SkillQueue;
        return;
    }
    if (skillData.SkillType == SkillType::AutoActive) {
        skillCooldown = static_cast<float>(skillData.SkillCooldown);
        ChangeStateToCooldown();
        engine::GameObject* made = nullptr;
        const bool atTarget = skillData.SkillSpawnType == SkillSpawnType::Target;
        if (atTarget) {
            made = SpawnAt(skillData.SkillBullet, target->transform().position(), nullptr);
        } else if (skillData.SkillSpawnType == SkillSpawnType::Bullet) {
            // The bullet goes under the slot's parent, not the slot itself, or under nothing when
            // there is no parent.
            engine::Transform* parent = transform().parent();
            made = SpawnAt(skillData.SkillBullet, transform().position(),
                           parent ? parent->gameObject() : nullptr);
        }
        if (made) {
            if (SkillBullet* bullet = made->GetComponent<SkillBullet>()) {
                bullet->Initialization(target, skillData);
                if (currentLevel > GAME_VALUE::MAX_SKILL_LEVEL) bullet->UnlockHiddenLevel();
            } else {
                engine::Log::Warning("Skill bullet " + skillData.SkillBullet.id +
                                     " has no SkillBullet");
            }
        }
        // A skill made on its target strikes it at once as well.
        if (atTarget) {
            // Lives to the end of this block, so the hit below falls within this skill's scope.
            DamageLedger::Scope source(SkillId);
            target->CharacterAttacked(skillData.SkillStats.Attack);
        }
    }
    SkillSlot::SkillSpawn();
}

void SkillSlotBullet::LevelUpSkill() {
    AddNextLevelStats();
}

void LazerSkillSlot::PlaySkillSound() {
    AudioManager::Instance()->PlaySkillSound("lazer_skill_fire", false);
}

void MissileSkillSlot::PlaySkillSound() {
    AudioManager::Instance()->PlaySkillSound("rocket_skill_explose", false);
}

}  // namespace Quarlow::TowerDefense
