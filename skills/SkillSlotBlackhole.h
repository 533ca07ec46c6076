#pragma once

#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

// Opens a black hole two units above the closest monster.
class SkillSlotBlackhole : public SkillSlot {
public:
    void Start() override;
    void SkillSpawn() override;
    void LevelUpSkill() override;
    void PlaySkillSound() override;
};

}  // namespace Quarlow::TowerDefense
