#pragma once

#include "battle/BossSkillSlot.h"

namespace Quarlow::TowerDefense {

// Rushes the first target in reach: shakes the tower as the boss lands and strikes at the end of
// the charge animation.
class BossChargeSkill : public BossSkillSlot {
public:
    static constexpr float SHAKE_DELAY = 0.5f;

    void SkillUsing() override;
    void OnTriggerEnter(engine::Collider& other) override { CollectTarget(other); }
    void OnTriggerExit(engine::Collider& other) override;
    void BossChargeSkill_Start();
    void BossChargeSkill_Complete();

private:
    // Tells a finished animation of a dropped use from the current one.
    int useCount_ = 0;
};

}  // namespace Quarlow::TowerDefense
