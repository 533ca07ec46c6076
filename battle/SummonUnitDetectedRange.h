#pragma once

#include "engine/Behaviour.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

class SummonUnit;

// A summoned unit's detection area on a child object: a monster coming in puts the unit on
// guard. Leaving it means nothing.
class SummonUnitDetectedRange : public engine::Behaviour {
public:
    engine::BoxCollider* boxCollider = nullptr;
    // Its owner; found among the parents when not set.
    SummonUnit* summonUnit = nullptr;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Quarlow::TowerDefense
