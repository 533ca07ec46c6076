#pragma once

#include "engine/Behaviour.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Monster;

// A monster's range area on a child object: reports the tower, sub-towers and targetable
// summoned units that come into reach.
class MonsterRange : public engine::Behaviour {
public:
    engine::BoxCollider* boxCollider = nullptr;
    Monster* monster = nullptr;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Quarlow::TowerDefense
