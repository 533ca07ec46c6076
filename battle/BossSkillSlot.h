#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "battle/SkillStateMachine.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class BoxCollider;
class Collider;
class Figure;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Boss;
class SubTower;
class SummonUnit;
class Tower;

// One target inside a boss skill's reach: the tower, a sub-tower or a summoned unit.
struct BossSkillTargetData {
    BossSkillTarget SkillTarget = BossSkillTarget::Tower;
    engine::WeakRef<Tower> TowerTarget;
    engine::WeakRef<SubTower> SubTowerTarget;
    engine::WeakRef<SummonUnit> UnitTarget;
};

// Base of a boss's skill slots: reloads by time, by the boss's attacks or by hits taken, then
// waits for the boss's turn (a boss uses one skill at a time) and lets the kind act. A slot
// whose boss is gone or dying does nothing more.
class BossSkillSlot : public SkillStateMachine {
public:
    engine::BoxCollider* boxCollider = nullptr;
    engine::WeakRef<Boss> boss;
    float skillCooldown = 0;
    // Set in the slot's template and used as is.
    const SkillData* skillData = nullptr;
    engine::Figure* skeletonAnimation = nullptr;
    std::vector<BossSkillTargetData> skillTargetData;

    void Update() override;

    virtual void Initialization(Boss* owner, engine::Figure* figure);
    virtual bool CanUseSkill();
    void CooldownSkill() override;
    void WaitForTarget() override;
    void SkillSpawn() override;
    virtual void SkillUsing() {}
    // One attack of the boss; kinds that reload by attacks count it.
    virtual void UnitAttack();
    // One hit taken by the boss; kinds that reload by hits count it.
    virtual void UnitHitted();

protected:
    // The boss this slot serves while it still fights (alive and not dying), else null.
    Boss* FightingBoss() const;
    // False for a kind that runs beside the boss's other skills instead of taking a turn.
    virtual bool TakesBossTurn() const { return true; }
    // Ends a use: the boss moves on to its next skill and this one reloads.
    void FinishUse();
    SkillCooldownType CooldownType() const;
    // Collects or drops the tower, sub-towers and units the skill's BossSkillTarget names.
    void CollectTarget(engine::Collider& other);
    void DropTarget(engine::Collider& other);
    // Adds the tower or a sub-tower behind the collider; false when it is neither.
    bool CollectTowerTarget(engine::Collider& other);

private:
    void CountReload(SkillCooldownType type);
};

}  // namespace Quarlow::TowerDefense
