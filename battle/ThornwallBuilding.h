#pragma once

#include <vector>

#include "battle/SummonBuilding.h"

namespace Quarlow::TowerDefense {

// A wall of thorns: pushes back every monster that walks into it (once in the monster's life)
// and burns the ones inside at every burn tick.
class ThornwallBuilding : public SummonBuilding {
public:
    std::vector<engine::WeakRef<Monster>> monsterInRange;
    float damTimer = 0;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void UpdateStats(const SkillData& skillData, int level) override;
};

}  // namespace Quarlow::TowerDefense
