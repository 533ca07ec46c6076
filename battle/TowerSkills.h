#pragma once

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace Quarlow::TowerDefense {

struct SkillData;
class SkillSlot;

// What the tower asks of its container of skill slots (the skill bag), which lives with the
// skills: make a slot for a pick, and pass cooldown reductions and stuns on to the slots.
class TowerSkills : public engine::ComponentInterface {
public:
    // The new slot, or null when the skill's slot template cannot be made.
    virtual SkillSlot* AddNewSkill(const SkillData* skill) = 0;
    virtual SkillSlot* AddNewSkill(const SkillData* skill, engine::Transform* bulletTransform) = 0;
    virtual void ReduceAllSkillCooldown(float amount, bool isPercent) = 0;
    virtual void ReduceNewSkillCooldown(float amount, bool isPercent) = 0;
    virtual void TowerStunned(float duration) = 0;
};

}  // namespace Quarlow::TowerDefense
