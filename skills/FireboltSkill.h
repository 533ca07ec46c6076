#pragma once

#include "skills/SkillBullet.h"

namespace Quarlow::TowerDefense {

// A homing bolt of fire: a skill bullet whose record brings the damage and the burn.
class FireboltSkill : public SkillBullet {
public:
    void PlayStartAudio() override;
};

}  // namespace Quarlow::TowerDefense
