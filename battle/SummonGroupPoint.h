#pragma once

#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class Collider;
}

namespace Quarlow::TowerDefense {

class Monster;
class SummonUnit;

// A rally point of the battle scene with its own trigger area: targetable units gather here and
// are sent at the monsters that come into the area.
class SummonGroupPoint : public engine::Behaviour,
                         public GameEventListener<SummonUnitSpawnedEvent> {
public:
    std::vector<engine::WeakRef<SummonUnit>> summonUnits;
    std::vector<engine::WeakRef<Monster>> monsterInRange;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnEvent(SummonUnitSpawnedEvent e) override;

    void MonsterJoined(Monster* target);
    void MonsterEscape(Monster* target);
    // The unit's target is gone: it is sent to the first monster still in the area.
    void MonsterKilled(SummonUnit* summonUnit, Monster* monster);
};

}  // namespace Quarlow::TowerDefense
