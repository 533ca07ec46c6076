#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Monster;
class SummonUnit;

// A summoned unit's attack area on a child object: monsters coming in are fought, monsters
// going out are forgotten.
class SummonUnitRange : public engine::Behaviour {
public:
    engine::BoxCollider* boxCollider = nullptr;
    // Its owner; found among the parents when not set.
    SummonUnit* summonUnit = nullptr;
    engine::WeakRef<Monster> target;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Quarlow::TowerDefense
