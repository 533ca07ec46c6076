/*
 * Turns the first stat modifier in the skill record into one flat stat change on the boss, then
 * ends the use.
 */
#include "skills/BossLifeStealSkill.h"

#include "battle/Boss.h"

namespace Quarlow::TowerDefense {

void BossLifeStealSkill::Initialization(Boss* owner, engine::Figure* figure) {
    BossSkillSlot::Initialization(owner, figure);
    if (owner) owner->UseSkill(this);
}

void BossLifeStealSkill::SkillUsing() {
    Boss* owner = boss.Get();
    if (owner && skillData && !skillData->SkillModifyStatsDatas.empty()) {
        const SkillModifyStatsData& m = skillData->SkillModifyStatsDatas.front();
        // A percentage is taken of the boss's attack: an Amount of 50 with attack 200 gives 100.
        const float amount =
            m.IsPercent ? m.Amount * static_cast<float>(owner->Atk()) / 100.0f : m.Amount;
        owner->ModifyStats(m.ModifyStats, amount, false);
    }
    FinishUse();
}

}  // namespace Quarlow::TowerDefense
