#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

struct SkillData;
class Tower;

// Left by a fallen undead tanker: raises monsters that walk to the tower, for a while.
class Tomb : public engine::Behaviour {
public:
    // Set in the tomb's template.
    const SkillData* skillData = nullptr;
    float skillDuration = 0;
    // The tower its monsters walk to: given by whoever leaves the tomb, otherwise the scene's
    // tower.
    engine::WeakRef<Tower> targetTower;

    void OnEnable() override;
    void Update() override;
    void SpawnMob();

private:
    Tower* FindTower();
};

}  // namespace Quarlow::TowerDefense
