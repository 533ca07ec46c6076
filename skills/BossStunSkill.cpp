/*
 * Stuns the tower at the front of the collected targets for the record's stun duration, then ends
 * the use.
 */
#include "skills/BossStunSkill.h"

#include "battle/Boss.h"
#include "battle/Tower.h"

namespace Quarlow::TowerDefense {

void BossStunSkill::Initialization(Boss* owner, engine::Figure* figure) {
    BossSkillSlot::Initialization(owner, figure);
    if (owner) owner->UseSkill(this);
}

void BossStunSkill::SkillUsing() {
    if (!skillTargetData.empty() && skillData) {
        // A tower that is gone gives null: nobody is stunned.
        if (Tower* t = skillTargetData.front().TowerTarget.Get())
            t->TowerStunned(skillData->StunDuration);
    }
    FinishUse();
}

}  // namespace Quarlow::TowerDefense
