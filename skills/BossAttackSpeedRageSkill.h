#pragma once

#include "battle/BossSkillSlot.h"
#include "core/Events.h"
#include "core/GameEventListener.h"

namespace Quarlow::TowerDefense {

// Raises a stat of the boss as it loses health, up to the skill's cap. Runs beside the boss's
// other skills and never takes a turn.
class BossAttackSpeedRageSkill : public BossSkillSlot, public GameEventListener<BossLossHPEvent> {
public:
    // The bonus now applied.
    float previousModify = 0;

    void OnEnable() override;
    void OnDisable() override;
    void SkillSpawn() override;
    void SkillUsing() override;
    void OnEvent(BossLossHPEvent e) override;

protected:
    bool TakesBossTurn() const override { return false; }
};

}  // namespace Quarlow::TowerDefense
