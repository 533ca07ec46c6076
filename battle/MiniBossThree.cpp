/*
 * Holds back the boss's shot with a named timer, and cancels that timer on death before the base
 * class goes on with dying.
 */
#include "battle/MiniBossThree.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

std::string_view MiniBossThree::AttackMeleeAnimation() const {
    return GAME_VALUE::ANIMATION_ATTACK;
}

std::string_view MiniBossThree::AttackRangeAnimation() const {
    return GAME_VALUE::ANIMATION_ATTACK;
}

std::string_view MiniBossThree::MoveAnimation() const {
    return GAME_VALUE::ANIMATION_IDLE;
}

void MiniBossThree::SpawnBullet(bool isAttackSummon) {
    // Kept in a field because the timer's callback captures just this and reads the flag when it
    // fires.
    attackSummon = isAttackSummon;
    Invoke("SpawnBullet", 0.45f, [this] { Boss::SpawnBullet(attackSummon); });
}

void MiniBossThree::UnitOutOfHealth() {
    // A dead dragon's pending shot stays in its throat.
    CancelInvoke("SpawnBullet");
    Boss::UnitOutOfHealth();
}

}  // namespace Quarlow::TowerDefense
