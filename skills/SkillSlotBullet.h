#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

// A slot that fires a skill bullet: made at the target (and hitting it at once) or at the slot,
// flying from there.
class SkillSlotBullet : public SkillSlot {
public:
    // Kept for the content; nothing reads it.
    std::vector<engine::WeakRef<engine::GameObject>> bulletPool;

    void Start() override;
    void SkillSpawn() override;
    void LevelUpSkill() override;
};

// The slot of the laser skill.
class LazerSkillSlot : public SkillSlotBullet {
public:
    void PlaySkillSound() override;
};

// The slot of the rocket skill.
class MissileSkillSlot : public SkillSlotBullet {
public:
    void PlaySkillSound() override;
};

}  // namespace Quarlow::TowerDefense
