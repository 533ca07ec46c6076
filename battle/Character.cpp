/*
 * Runs a fighter's life on the physics step. FixedUpdate checks health, performs the action of the
 * current state and then applies regeneration or drain. Damage goes through CharacterAttacked,
 * which leads to DieNow and the Die state; there Die waits for the death animation, or for a time
 * limit, before the object is removed. Objects may be pooled, so OnEnable resets the state of the
 * previous life.
 */
#include "battle/Character.h"

#include <cmath>

#include "core/CommonFunction.h"
#include "core/DamageLedger.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"

namespace Quarlow::TowerDefense {

namespace {

// Percent of a value in single precision, rounded up.
int PercentCeil(float value, float amount) {
    // Rounding up moves a negative result toward zero: 15 percent of 50 gives 8, but -15 percent
    // gives -7.
    return CommonFunction::CeilToInt(value * amount / 100.0f);
}

}  // namespace

// The modifier is worked out from the untouched base on each call, so removing it leaves no trace.
// A base of 2 with -50 percent gives 1; with a flat -0.5 it gives 1.5.
float Character::MoveSpeed() const {
    const float base = characterStats.MoveSpeed;
    const float modifier = modifiedMoveSpeedIsPercent ? base * modifiedMoveSpeedAmount / 100.0f
                                                      : modifiedMoveSpeedAmount;
    return base + modifier;
}

// The damage total must restart at 0, because CharacterAttacked also kills by that total. The stat
// block is not touched here; CloneStats loads it.
void Character::OnEnable() {
    isDead = false;
    isPlayedAnimation = false;
    currentState = CharacterAnimationState::Idle;
    totalDamReceived = 0;
    modifiedMoveSpeedAmount = 0;
    modifiedMoveSpeedIsPercent = false;
    stuckTimer = 2;
    drainSourceSkillId = 0;
}

HealthBarView* Character::AttachedHealthBar() const {
    HealthBarView* bar = characterHealthBar.Get();
    return bar && bar->IsLentTo(this) ? bar : nullptr;
}

// Null when the number is gone or now shows someone else's hits; CharacterAttacked then asks for a
// new one.
DamageNumberView* Character::AttachedDamageNumber() const {
    DamageNumberView* number = characterTextDamage.Get();
    return number && number->IsShowingFor(this) ? number : nullptr;
}

void Character::ShowHealthBar() {
    if (HealthBarView* bar = AttachedHealthBar()) bar->Show();
}

// Hides the bar only while it is still lent to this character, otherwise another fighter's bar
// would vanish. The reference is dropped in either case.
void Character::ReleaseHealthBar() {
    if (HealthBarView* bar = AttachedHealthBar()) bar->Hide();
    characterHealthBar.Reset();
}

// FixedUpdate repeats this on each step while health is at or below 0. That is harmless: the bar
// is already released and ChangeToDieState returns early. isDead is set first so that overrides of
// the state change see it.
void Character::DieNow() {
    ReleaseHealthBar();
    isDead = true;
    ChangeToDieState();
}

void Character::RemoveObject() {
    // The push tween's callback uses this object, so the tweens must stop before the object is
    // destroyed.
    engine::Tweens::Kill(gameObject());
    // The push tween is gone with the others; a pooled character must be able to walk again.
    characterBeingPushed = false;
    if (characterDestroyType == CharacterDestroyType::Destroy) {
        engine::Destroy(gameObject());
    } else {
        gameObject()->SetActive(false);
    }
}

void Character::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    ShowHealthBar();
    if (Health() <= 0) {
        OutOfHealthWithoutHit();
        DieNow();
        // The two calls above can be overridden and may remove the character, so check before
        // going on.
        if (IsDestroyed() || !gameObject()->activeInHierarchy()) return;
    }

    switch (currentState) {
        case CharacterAnimationState::Idle:
            Idle();
            break;
        case CharacterAnimationState::Move:
            // The timer also runs while walking, so a fighter that arrives late enough strikes at
            // once.
            attackTimer -= dt;
            // Leaves the whole step, so regeneration and drain pause during a push too.
            if (characterBeingPushed) return;
            Move();
            break;
        case CharacterAnimationState::Attack:
            attackTimer -= dt;
            if (attackTimer <= 0) {
                // Reloaded in full, without carrying over the time by which it passed 0.
                attackTimer = GetAttackSpeed();
                Attack();
            }
            break;
        case CharacterAnimationState::UseSkill:
            break;
        case CharacterAnimationState::Die:
            Die();
            break;
    }
    // A state action may have removed the character.
    if (isDead || !gameObject()->activeInHierarchy() || IsDestroyed()) return;

    timer -= dt;
    if (timer <= 0) {
        timer = CommonFunction::Tuning().AUTO_RECOVER_HP_TICK;
        const float recover = characterStats.AutoRecoverHealth;
        // A drain is dealt as a hit, so it can kill and shows a number. Both directions round up:
        // -2.5 costs 3 health and 2.5 restores 3.
        if (recover < 0) {
            DamageLedger::Scope source(drainSourceSkillId);
            CharacterAttacked(CommonFunction::CeilToInt(-recover));
        } else {
            characterStats.Health += CommonFunction::CeilToInt(recover);
        }
    }
}

void Character::CharacterAttacked(int dam) {
    totalDamReceived += dam;
    if (DamageNumberView* number = AttachedDamageNumber()) {
        number->ExtraDamage(dam);
    } else if (DamageNumbers* numbers = DamageNumbers::Current.Get()) {
        characterTextDamage = numbers->GetTextBar(this, dam);
    }
    ShowHealthBar();
    // Remembered so that hits on a dying body still count and show but do not start its death
    // again.
    const bool wasDead = isDead;
    characterStats.Health -= dam;
    // Death comes at zero health or once the hits of this life add up to the maximum health,
    // whichever is first. With a maximum of 100, a fighter healed by 20 along the way still falls
    // when its total reaches 100.
    if ((Health() <= 0 && !wasDead) || (!wasDead && totalDamReceived >= MaxHealth())) DieNow();
}

void Character::UnitOutOfHealth() {
    isDead = true;
    isPlayedAnimation = true;
    ReleaseHealthBar();
    characterTextDamage.Reset();
    RemoveObject();
}

// FixedUpdate uses the result as the seconds between two attacks.
float Character::GetAttackSpeed() {
    return CommonFunction::GetCurrentSummonAttackSpeed(characterStats.AttackSpeed);
}

// The attack timer keeps its value, and FixedUpdate does not count it down in Idle.
void Character::CancelAttack() {
    ChangeStateToIdle();
}

// Removal normally waits until isPlayedAnimation is set. If that never happens, stuckTimer ends
// the death after the 2 seconds set in OnEnable.
void Character::Die() {
    if (!isDead) return;
    if (isPlayedAnimation) {
        RemoveObject();
        return;
    }
    stuckTimer -= engine::Time::deltaTime();
    if (stuckTimer <= 0) {
        // Reloaded before the call, so that an override which keeps the object active is not
        // called again on the next step.
        stuckTimer = 10;
        UnitOutOfHealth();
    }
}

// As in the other state changes, asking for the current state does nothing and Die is final: only
// OnEnable leads out of it.
void Character::ChangeToMoveState() {
    if (currentState == CharacterAnimationState::Move ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::Move;
}

void Character::ChangeToAttackState() {
    if (currentState == CharacterAnimationState::Attack ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::Attack;
}

void Character::ChangeToDieState() {
    if (currentState == CharacterAnimationState::Die) return;
    currentState = CharacterAnimationState::Die;
}

void Character::ChangeStateToIdle() {
    if (currentState == CharacterAnimationState::Idle ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::Idle;
}

void Character::ChangeToUseSkillState() {
    if (currentState == CharacterAnimationState::UseSkill ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::UseSkill;
}

void Character::CharacterAttack(Character* attackedCharacter) {
    if (attackedCharacter) attackedCharacter->CharacterAttacked(characterStats.Attack);
}

// Replaces the whole block, so earlier changes by ModifyStats are lost, except the move speed
// modifier, which is kept outside it.
void Character::CloneStats(const Stats& clonedStats) {
    characterStats = CommonFunction::CloneCharacterStats(clonedStats, 1);
}

// Percentages apply to the current value, so they compound and do not undo each other: an attack
// of 100 with +10 percent becomes 110, and -10 percent then gives 99.
void Character::ModifyStats(CharacterStats modifyStats, float amount, bool isPercent) {
    Stats& s = characterStats;
    switch (modifyStats) {
        case CharacterStats::MaxHealth: {
            const int a = isPercent ? PercentCeil(static_cast<float>(s.MaxHealth), amount)
                                    : CommonFunction::CeilToInt(amount);
            s.MaxHealth += a;
            // A lowered maximum trims the health; a raised one leaves it as it was.
            if (s.Health >= s.MaxHealth) s.Health = s.MaxHealth;
            break;
        }
        case CharacterStats::Health: {
            const int change = isPercent ? PercentCeil(static_cast<float>(s.Health), amount)
                                         : CommonFunction::CeilToInt(amount);
            // A loss is a hit like any other, so that a burn can kill and shows its number.
            if (change < 0) {
                CharacterAttacked(-change);
            } else {
                s.Health += change;
            }
            break;
        }
        case CharacterStats::AutoRecoverHealth:
            s.AutoRecoverHealth +=
                isPercent ? static_cast<float>(PercentCeil(s.AutoRecoverHealth, amount)) : amount;
            break;
        case CharacterStats::Attack:
            s.Attack += isPercent ? PercentCeil(static_cast<float>(s.Attack), amount)
                                  : CommonFunction::CeilToInt(amount);
            break;
        case CharacterStats::AttackSpeed:
            // Not rounded, unlike the percentages of the other stats, so small changes keep their
            // size.
            s.AttackSpeed += isPercent ? s.AttackSpeed * amount / 100.0f : amount;
            break;
        case CharacterStats::AttackRange:
            s.AttackRange +=
                isPercent ? static_cast<float>(PercentCeil(s.AttackRange, amount)) : amount;
            break;
        case CharacterStats::BulletAmount:
            // Rounds down to whole bullets: 1.9 adds 1 and -0.5 takes 1 away.
            s.BulletAmount += static_cast<int>(std::floor(amount));
            break;
        case CharacterStats::MoveSpeed:
            // Replaces the previous modifier instead of adding to it, so an amount of 0 restores
            // the base speed.
            modifiedMoveSpeedAmount = amount;
            modifiedMoveSpeedIsPercent = isPercent;
            break;
        case CharacterStats::EXP:
            s.EXPDrop += isPercent ? static_cast<float>(PercentCeil(s.EXPDrop, amount)) : amount;
            break;
        case CharacterStats::Gold:
        case CharacterStats::Cooldown:
        case CharacterStats::ExtraEXP:
            break;
    }
}

void Character::CharacterGotPushed() {
    if (characterGotPushed) return;
    characterGotPushed = true;
    // Holds back Move in FixedUpdate, which would otherwise change the position against the tween.
    characterBeingPushed = true;
    const float to = transform().position().x + CommonFunction::Tuning().PUSH_AMOUNT;
    engine::Tweens::MoveX(transform(), to, 1.0f).OnComplete([this] {
        characterBeingPushed = false;
    });
}

}  // namespace Quarlow::TowerDefense
