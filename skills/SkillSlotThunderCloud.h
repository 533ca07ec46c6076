#pragma once

#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

// Hangs the skill's thunder clouds over the closest monster; its stats grow with its levels, as
// every other slot skill's do.
class SkillSlotThunderCloud : public SkillSlot {
public:
    void Start() override;
    void SkillSpawn() override;
    void LevelUpSkill() override;
};

}  // namespace Quarlow::TowerDefense
