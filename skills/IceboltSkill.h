#pragma once

#include "skills/SkillBullet.h"

namespace Quarlow::TowerDefense {

// A homing bolt of ice: a skill bullet whose record brings the damage and the slow.
class IceboltSkill : public SkillBullet {
public:
    void PlayStartAudio() override;
};

}  // namespace Quarlow::TowerDefense
