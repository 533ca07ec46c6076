#pragma once

#include <vector>

#include "battle/BossSkillSlot.h"

namespace Quarlow::TowerDefense {

class Monster;

// Mends the monsters around the boss, itself included, on every use.
class BossHealingSkill : public BossSkillSlot {
public:
    std::vector<engine::WeakRef<Monster>> surroundMonster;

    void SkillUsing() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Quarlow::TowerDefense
