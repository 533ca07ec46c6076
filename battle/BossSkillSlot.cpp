/*
 * Moves a boss skill slot from reload through waiting for a target to use and back. Colliders feed
 * skillTargetData through CollectTarget and DropTarget; WaitForTarget asks the boss for its turn,
 * SkillSpawn starts the use, and FinishUse sets the cooldown and returns the turn. Time, attacks
 * or hits bring skillCooldown down, depending on the skill's cooldown type. Initialization must
 * run first, since Update does nothing without a live boss.
 */
#include "battle/BossSkillSlot.h"

#include "battle/Boss.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void BossSkillSlot::Update() {
    // A use begun now would take the boss out of its dying state and have it killed again.
    if (!FightingBoss()) return;
    SkillStateMachine::Update();
}

Boss* BossSkillSlot::FightingBoss() const {
    Boss* owner = boss.Get();
    return owner && !owner->isDead ? owner : nullptr;
}

void BossSkillSlot::Initialization(Boss* owner, engine::Figure* figure) {
    boss = owner;
    skeletonAnimation = figure;
    // The reach comes from the skill's data: a SkillRange of 6 gives a box size of 6 by 10.
    if (boxCollider && skillData)
        boxCollider->size = {static_cast<float>(skillData->SkillRange), 10};
}

bool BossSkillSlot::CanUseSkill() {
    // Asking only with a target listed keeps a slot with nothing to hit from holding the boss's
    // turn while the others wait.
    if (skillTargetData.empty()) return false;
    Boss* owner = boss.Get();
    return owner && owner->UseSkill(this);
}

void BossSkillSlot::CooldownSkill() {
    // Only timer skills count down here; the others are lowered by CountReload, so a hit skill
    // with a cooldown of 3 passes the check below after three hits.
    if (CooldownType() == SkillCooldownType::Timer) skillCooldown -= engine::Time::deltaTime();
    if (skillCooldown <= 0) SkillCooldownComplete();
}

void BossSkillSlot::WaitForTarget() {
    if (!skillData) return;
    if (skillData->SkillType == SkillType::Passive) {
        // A passive kind that stops the boss still waits for its turn, so that its end does not
        // cut another skill's use short.
        Boss* owner = boss.Get();
        // A refused slot keeps its state, so it can ask again; once the boss makes it current,
        // UseSkill answers true.
        if (TakesBossTurn() && (!owner || !owner->UseSkill(this))) return;
        currentSkillState = SkillStates::SkillSpawn;
    } else if (CanUseSkill()) {
        currentSkillState = SkillStates::SkillSpawn;
    }
}

void BossSkillSlot::SkillSpawn() {
    // Set before SkillUsing runs, because a kind may call FinishUse from there, and its change to
    // SkillReload must not be overwritten.
    currentSkillState = SkillStates::SkillUsing;
    if (Boss* owner = boss.Get()) owner->StartUsingSkill(true);
    SkillUsing();
}

void BossSkillSlot::UnitAttack() {
    CountReload(SkillCooldownType::BasicAttack);
}

void BossSkillSlot::UnitHitted() {
    CountReload(SkillCooldownType::Hit);
}

void BossSkillSlot::CountReload(SkillCooldownType type) {
    if (CooldownType() != type || !FightingBoss()) return;
    // During a use, a matching attack or hit drives the skill again instead of shortening its
    // reload.
    if (currentSkillState == SkillStates::SkillUsing) {
        SkillUsing();
    } else if (currentSkillState == SkillStates::SkillReload) {
        skillCooldown -= 1;
    }
}

void BossSkillSlot::FinishUse() {
    // The unit follows the cooldown type: elapsed time for a timer, otherwise a number of attacks
    // or hits.
    skillCooldown = skillData ? static_cast<float>(skillData->SkillCooldown) : 0;
    currentSkillState = SkillStates::SkillReload;
    if (Boss* owner = boss.Get()) owner->UseSkillComplete();
}

SkillCooldownType BossSkillSlot::CooldownType() const {
    return skillData ? skillData->SkillCooldownType : SkillCooldownType::Timer;
}

bool BossSkillSlot::CollectTowerTarget(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    BossSkillTargetData entry;
    entry.SkillTarget = BossSkillTarget::Tower;
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        Tower* t = obj->GetComponentInParent<Tower>();
        if (!t) return false;
        entry.TowerTarget = t;
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        SubTower* t = obj->GetComponentInParent<SubTower>();
        if (!t) return false;
        entry.SubTowerTarget = t;
    } else {
        return false;
    }
    skillTargetData.push_back(entry);
    return true;
}

void BossSkillSlot::CollectTarget(engine::Collider& other) {
    if (!skillData) return;
    const BossSkillTarget aim = skillData->BossSkillTarget;
    // An aim other than Tower or Unit takes both: a tower is added here and ends the call,
    // anything else falls through to the unit check.
    if (aim != BossSkillTarget::Unit && CollectTowerTarget(other)) return;
    if (aim == BossSkillTarget::Tower) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) return;
    SummonUnit* u = obj->GetComponentInParent<SummonUnit>();
    if (!u || !u->CanBeTargeted()) return;
    BossSkillTargetData entry;
    entry.SkillTarget = BossSkillTarget::Unit;
    entry.UnitTarget = u;
    skillTargetData.push_back(entry);
}

void BossSkillSlot::DropTarget(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    const Tower* tower = nullptr;
    const SubTower* subTower = nullptr;
    const SummonUnit* unit = nullptr;
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        tower = obj->GetComponentInParent<Tower>();
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        subTower = obj->GetComponentInParent<SubTower>();
    } else if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        unit = obj->GetComponentInParent<SummonUnit>();
        if (unit && !unit->CanBeTargeted()) return;
    }
    if (!tower && !subTower && !unit) return;
    // Removes every entry for the leaving target, so one listed twice goes completely. The count
    // tells whether it was listed at all; if not, the slot's state stays untouched.
    const auto removed = std::erase_if(skillTargetData, [&](const BossSkillTargetData& d) {
        return (tower && d.TowerTarget.RefersTo(tower)) ||
               (subTower && d.SubTowerTarget.RefersTo(subTower)) ||
               (unit && d.UnitTarget.RefersTo(unit));
    });
    if (removed == 0) return;
    // A reload or a use in progress is dropped: the slot looks for its next target at once.
    currentSkillState = SkillStates::SkillQueue;
}

}  // namespace Quarlow::TowerDefense
