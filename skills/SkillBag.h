#pragma once

#include <vector>

#include "battle/TowerSkills.h"
#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

struct SkillData;
class SkillSlot;

// The tower's container of skill slots: makes a slot from a picked skill's slot template and
// passes cooldown reductions and stuns on to its slots. A slot belongs to the node it was made
// under; the bag only refers to it.
class SkillBag : public engine::Behaviour, public TowerSkills {
public:
    std::vector<engine::WeakRef<SkillSlot>> skills;
    std::vector<engine::WeakRef<SkillSlot>> receivedSkills;
    // Where ordinary slots are made; the bag's own object when not set.
    engine::Transform* skillBagTransform = nullptr;

    // The new slot, or null when the skill's slot template cannot be made.
    SkillSlot* AddNewSkill(const SkillData* skill) override;
    SkillSlot* AddNewSkill(const SkillData* skill, engine::Transform* bulletTransform) override;
    void ReduceAllSkillCooldown(float amount, bool isPercent) override;
    void ReduceNewSkillCooldown(float amount, bool isPercent) override;
    void TowerStunned(float duration) override;
    void ReceivedNewSkills(SkillSlot* skillSlot);
    const std::vector<engine::WeakRef<SkillSlot>>& SkillReceived() const { return receivedSkills; }
};

}  // namespace Quarlow::TowerDefense
