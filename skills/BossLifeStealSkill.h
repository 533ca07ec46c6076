#pragma once

#include "battle/BossSkillSlot.h"

namespace Quarlow::TowerDefense {

// Heals the boss by a set amount or by a part of its attack.
class BossLifeStealSkill : public BossSkillSlot {
public:
    void Initialization(Boss* owner, engine::Figure* figure) override;
    void SkillUsing() override;
};

}  // namespace Quarlow::TowerDefense
