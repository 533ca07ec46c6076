/*
 * Runs a boss's skills one at a time. Start spawns slot objects from the listed skills and binds
 * them to the boss; the slots then ask for the turn through UseSkill and hand it back through
 * UseSkillComplete, which passes it to the next queued slot or returns the boss to attacking or
 * idling. Hits taken are forwarded to the slots.
 */
#include "battle/Boss.h"

#include <algorithm>

#include "battle/BossSkillSlot.h"
#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

void Boss::Start() {
    engine::GameObject* holder = skillBag ? skillBag->gameObject() : gameObject();
    for (const SkillData* skill : bossSkill) {
        if (!skill) continue;
        engine::GameObject* obj = ObjectSpawner::Spawn(skill->SkillBagSlot, holder);
        if (!obj) continue;
        auto* slot = obj->GetComponentInChildren<BossSkillSlot>(true);
        if (!slot) {
            engine::Log::Warning("Boss skill template " + skill->SkillBagSlot.id +
                                 " has no BossSkillSlot");
            continue;
        }
        slot->Initialization(this, skeleton);
        skillList.emplace_back(slot);
    }
}

void Boss::CharacterAttacked(int dam) {
    // Read before the base call, which may change isDead, so the hit that kills still reaches the
    // slots while later hits do not.
    const bool wasDead = isDead;
    Monster::CharacterAttacked(dam);
    BossLossHPEvent::Trigger();
    if (wasDead) return;
    // Every hit taken counts for the skills that reload by hits.
    const auto slots = skillList;
    for (const auto& ref : slots)
        if (BossSkillSlot* slot = ref.Get()) slot->UnitHitted();
}

bool Boss::UseSkill(BossSkillSlot* skillSlot) {
    if (!skillSlot) return false;
    if (currentSkill == skillSlot) return true;
    if (!currentSkill) {
        currentSkill = skillSlot;
        return true;
    }
    const bool waiting = std::any_of(queueSkill.begin(), queueSkill.end(),
                                     [skillSlot](const auto& s) { return s == skillSlot; });
    if (!waiting) queueSkill.emplace_back(skillSlot);
    return false;
}

void Boss::UseSkillComplete() {
    currentSkill.Reset();
    // Weak references to destroyed slots test false and are skipped: with a queue of one destroyed
    // slot and slot B, B becomes current and the queue ends empty.
    while (!queueSkill.empty() && !currentSkill) {
        currentSkill = queueSkill.front();
        queueSkill.erase(queueSkill.begin());
    }
    if (currentSkill) return;
    if (HasTarget()) {
        ChangeToAttackState();
    } else {
        ChangeStateToIdle();
    }
}

void Boss::StartUsingSkill(bool isStopMove) {
    // Death is final: a dying boss that left its state would be killed and paid for again.
    if (isStopMove && currentState != CharacterAnimationState::Die)
        currentState = CharacterAnimationState::UseSkill;
}

bool Boss::HasTarget() const {
    return targetTower || subTower || targetSummon;
}

}  // namespace Quarlow::TowerDefense
