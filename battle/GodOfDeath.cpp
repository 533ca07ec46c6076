/*
 * Ties targetability to the state machine: a state change first sets whether the wraith can be
 * aimed at, then hands over to Monster for the change itself.
 */
#include "battle/GodOfDeath.h"

#include "core/GameValue.h"
#include "engine/Figure.h"

namespace Quarlow::TowerDefense {

// Flag and transparency change together so that the look matches the rule; without a skeleton only
// the flag changes.
void GodOfDeath::SetTargetable(bool targetable) {
    characterStats.CanBeTargeted = targetable;
    if (skeleton) skeleton->color.a = targetable ? 1.0f : 0.5f;
}

void GodOfDeath::ChangeToMoveState() {
    SetTargetable(false);
    Monster::ChangeToMoveState();
}

void GodOfDeath::ChangeStateToIdle() {
    SetTargetable(false);
    Monster::ChangeStateToIdle();
}

void GodOfDeath::ChangeToAttackState() {
    SetTargetable(true);
    Monster::ChangeToAttackState();
}

void GodOfDeath::ChangeToUseSkillState() {
    SetTargetable(true);
    Monster::ChangeToUseSkillState();
}

void GodOfDeath::ChangeToDieState() {
    SetTargetable(true);
    Monster::ChangeToDieState();
}

}  // namespace Quarlow::TowerDefense
