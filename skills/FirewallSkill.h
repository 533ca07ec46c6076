#pragma once

#include <vector>

#include "battle/SummonBuilding.h"

namespace Quarlow::TowerDefense {

// A wall of fire kept on the field by a summon skill: burns every monster inside it at each burn
// tick. Level-ups widen it; its damage stays what it was placed with.
class FirewallSkill : public SummonBuilding {
public:
    std::vector<engine::WeakRef<Monster>> monsterInRange;
    float damTimer = 0;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void UpdateStats(const SkillData& skillData, int level) override;
    void PlayBuildingAppearSound() override;
};

}  // namespace Quarlow::TowerDefense
