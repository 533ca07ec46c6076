/*
 * Runs the base attack, then tells each skill slot that still exists.
 */
#include "battle/MiniBossTwo.h"

#include "battle/BossSkillSlot.h"
#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

void MiniBossTwo::Attack() {
    Boss::Attack();
    // Loops over a copy, so UnitAttack may change skillList.
    const auto slots = skillList;
    for (const auto& ref : slots)
        if (BossSkillSlot* slot = ref.Get()) slot->UnitAttack();
}

}  // namespace Quarlow::TowerDefense
