#pragma once

#include <vector>

#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

class Monster;

// A small targetable tower built on the field by a summon skill. What monsters and their
// projectiles need of it lives here: its stat block, its aim point, its attackers, taking hits and
// falling. Its shooting, growth and health bar come with the summon skills.
class SubTower : public engine::Behaviour {
public:
    Stats towerStats;
    std::vector<engine::WeakRef<Monster>> attackingCharacter;
    engine::Transform* TargetPoint = nullptr;
    bool isDestroyed = false;

    const Stats& TowerStats() const { return towerStats; }

    void RegisterAttacker(Monster* monster);
    void Attacked(int dam);
    void CancelAttack();
};

}  // namespace Quarlow::TowerDefense
