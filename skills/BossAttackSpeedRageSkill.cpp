/*
 * Raises one stat of the boss as its health falls, recomputed on each BossLossHPEvent heard while
 * the slot is enabled. previousModify remembers the bonus in force, so each update takes the old
 * one off before it lays the new one on.
 */
#include "skills/BossAttackSpeedRageSkill.h"

#include <algorithm>

#include "battle/Boss.h"
#include "core/GameEventManager.h"

namespace Quarlow::TowerDefense {

void BossAttackSpeedRageSkill::OnEnable() {
    EventRegister::EventStart<BossLossHPEvent>(this);
}

void BossAttackSpeedRageSkill::OnDisable() {
    EventRegister::EventStop<BossLossHPEvent>(this);
}

void BossAttackSpeedRageSkill::SkillSpawn() {
    currentSkillState = SkillStates::SkillUsing;
}

void BossAttackSpeedRageSkill::SkillUsing() {
    Boss* owner = boss.Get();
    if (!owner || !skillData || skillData->SkillModifyStatsDatas.empty() || owner->MaxHealth() <= 0)
        return;
    const SkillModifyStatsData& m = skillData->SkillModifyStatsDatas.front();
    const float lost = 100.0f - static_cast<float>(owner->Health()) /
                                    static_cast<float>(owner->MaxHealth()) * 100.0f;
    if (lost >= skillData->RageCap) return;
    owner->ModifyStats(m.ModifyStats, -previousModify, m.IsPercent);
    // With Amount 0.5 and RageCap 60, a boss that has lost 40 percent gets a bonus of 20.
    const float bonus = std::min(skillData->RageCap, lost * m.Amount);
    owner->ModifyStats(m.ModifyStats, bonus, m.IsPercent);
    previousModify = bonus;
}

void BossAttackSpeedRageSkill::OnEvent(BossLossHPEvent /*e*/) {
    if (FightingBoss()) SkillUsing();
}

}  // namespace Quarlow::TowerDefense
