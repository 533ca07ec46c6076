#pragma once

#include "battle/FightViews.h"
#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

enum class CharacterAnimationState : int {
    Idle = 0,
    Move = 1,
    Attack = 2,
    UseSkill = 3,
    Die = 4,
};

// What happens to the object at the end of its death; set per object template.
enum class CharacterDestroyType : int {
    Disable = 0,  // deactivated, back to its pool
    Destroy = 1,
};

// Base of every walking or standing fighter: its own stat block, the five-state machine on the
// physics step, damage, regeneration, a single push-back and the end of death.
class Character : public engine::Behaviour {
public:
    // The state machine's fields and the stats (health, regeneration and speed first) are read on
    // every step by every fighter: they lie together right after the behaviour's own.
    float timer = 0;
    float stuckTimer = 2;
    float attackTimer = 0;
    bool isDead = false;
    bool isPlayedAnimation = false;
    CharacterAnimationState currentState = CharacterAnimationState::Idle;
    bool characterGotPushed = false;
    bool characterBeingPushed = false;
    CharacterDestroyType characterDestroyType = CharacterDestroyType::Disable;
    int totalDamReceived = 0;
    // The skill whose drain turned this character's regeneration into damage (0: none).
    int drainSourceSkillId = 0;
    float modifiedMoveSpeedAmount = 0;
    bool modifiedMoveSpeedIsPercent = false;
    engine::WeakRef<HealthBarView> characterHealthBar;
    Stats characterStats;
    engine::Vec3 targetPos;
    engine::WeakRef<DamageNumberView> characterTextDamage;
    // Aim point on the body; bullets and target searches use it.
    engine::Transform* targetPoint = nullptr;
    engine::content::TemplateRef bulletObject;
    engine::Transform* bulletShootTransform = nullptr;

    int Health() const { return characterStats.Health; }
    int MaxHealth() const { return characterStats.MaxHealth; }
    float EXP() const { return characterStats.EXPDrop; }
    int Gold() const { return characterStats.GoldDrop; }
    int Atk() const { return characterStats.Attack; }
    // Base speed with the one modifier in force.
    float MoveSpeed() const;

    void OnEnable() override;
    virtual void CharacterAttacked(int dam);
    virtual void UnitOutOfHealth();
    void FixedUpdate() override;
    virtual float GetAttackSpeed();
    virtual void Idle() {}
    virtual void Move() {}
    virtual void Attack() {}
    virtual void CancelAttack();
    virtual void Die();
    virtual void ChangeToMoveState();
    virtual void ChangeToAttackState();
    virtual void ChangeToDieState();
    virtual void ChangeStateToIdle();
    virtual void ChangeToUseSkillState();
    virtual void UseSkill() {}
    void OnTriggerEnter(engine::Collider& /*other*/) override {}

    void CharacterAttack(Character* attackedCharacter);
    void CloneStats(const Stats& clonedStats);
    bool CharacterWillBeKilled(int dam) const { return dam >= Health(); }
    void ModifyStats(CharacterStats modifyStats, float amount, bool isPercent);
    void CharacterGotPushed();

    // The lent health bar while it is still lent to this character (the HUD may have taken it
    // back and given it to someone else).
    HealthBarView* AttachedHealthBar() const;
    DamageNumberView* AttachedDamageNumber() const;

protected:
    void ShowHealthBar();
    void ReleaseHealthBar();
    // Death side: hide the bar, mark dead, enter the dying state.
    void DieNow();
    // Health ran out without a hit (set from outside, or lowered by a stat change); called each
    // step until the dying state ends.
    virtual void OutOfHealthWithoutHit() {}
    // Stops the tweens of this object, then deactivates or destroys it.
    void RemoveObject();
};

}  // namespace Quarlow::TowerDefense
