/*
 * Runs one stat change on a target for a time. Initialization stores the values and applies the
 * change at once, and Update then either waits for the end or repeats the change. Apply is the one
 * path to the target, and Remove ends the effect together with its object.
 */
#include "skills/SkillEffect.h"

#include "battle/Character.h"
#include "core/DamageLedger.h"
#include "core/GameValue.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Quarlow::TowerDefense {

void SkillEffect::Initialization(float duration, bool tick, engine::GameObject* vfx,
                                 CharacterStats stat, float amount, bool percent, Character* target,
                                 int sourceSkillId) {
    effectDuration = duration;
    effectTick = tick;
    effectVFX = vfx;
    modifiedStat = stat;
    modifyAmount = amount;
    isPercent = percent;
    currentTarget = target;
    skillId = sourceSkillId;
    // The Apply below counts as the first tick, so the next one comes a full TICK_TIME later.
    timer = 0;
    initialized_ = true;
    if (effectVFX) effectVFX->SetActive(true);
    Apply(modifyAmount);
}

void SkillEffect::Apply(float amount) {
    Character* target = currentTarget.Get();
    if (!target || target->isDead) return;
    // The named local lives until the function returns, so the scope covers the ModifyStats call.
    DamageLedger::Scope source(skillId);
    target->ModifyStats(modifiedStat, amount, isPercent);
}

void SkillEffect::Update() {
    if (!initialized_) return;
    const float dt = engine::Time::deltaTime();
    effectDuration -= dt;
    if (!effectTick) {
        if (effectDuration > 0) return;
        // Amount 0 for the same stat is how the change is taken back; it must be sent before
        // Remove destroys the object.
        Apply(0);
        Remove();
        return;
    }
    timer += dt;
    if (timer < GAME_VALUE::TICK_TIME) return;
    // Restarts from 0 and drops the excess, so a long frame gives one tick, not several.
    timer = 0;
    Apply(modifyAmount);
}

void SkillEffect::OnDisable() {
    Remove();
}

void SkillEffect::Remove() {
    // Cleared first so that a later Update does nothing. The check below keeps a call through
    // OnDisable from destroying the object twice.
    initialized_ = false;
    if (!gameObject()->IsDestroyed()) engine::Destroy(gameObject());
}

}  // namespace Quarlow::TowerDefense
