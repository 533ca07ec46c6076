#pragma once

#include "battle/BossSkillSlot.h"

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

// Calls the skill's monsters to the boss's feet while a target is in reach.
class BossAttackSummonSkill : public BossSkillSlot {
public:
    engine::GameObject* skeletonSummonUnitObject = nullptr;

    void Initialization(Boss* owner, engine::Figure* figure) override;
    void SkillUsing() override;
    void OnTriggerEnter(engine::Collider& other) override { CollectTarget(other); }
    void OnTriggerExit(engine::Collider& other) override { DropTarget(other); }
};

}  // namespace Quarlow::TowerDefense
