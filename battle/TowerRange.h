#pragma once

#include "engine/Behaviour.h"

namespace engine {
class Collider;
}

namespace Quarlow::TowerDefense {

class RangeShooter;
class Tower;

// The tower's range area on its own object: reports monsters coming and going.
class TowerRange : public engine::Behaviour {
public:
    Tower* currentTower = nullptr;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    // Whom the area reports to.
    virtual RangeShooter* Shooter() const;
};

}  // namespace Quarlow::TowerDefense
