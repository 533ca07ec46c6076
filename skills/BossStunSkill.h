#pragma once

#include "battle/BossSkillSlot.h"

namespace Quarlow::TowerDefense {

// Freezes the tower's shooting and its skill reloads for a while. Remembers every tower it has
// met: a tower does not walk away.
class BossStunSkill : public BossSkillSlot {
public:
    void Initialization(Boss* owner, engine::Figure* figure) override;
    void SkillUsing() override;
    void OnTriggerEnter(engine::Collider& other) override { CollectTowerTarget(other); }
};

}  // namespace Quarlow::TowerDefense
