#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Monster;

// The area of a laser beam. Trigger areas stay axis aligned while the beam turns, so the box on
// this object only covers the beam's bounds; a monster counts once its body meets the turned beam
// itself, and takes one hit.
class SkillLazerBulletCollider : public engine::Behaviour {
public:
    int damage = 0;
    // The beam: its origin is one end, its x axis points along it and its scale sizes it.
    engine::Transform* beam = nullptr;
    // Length and thickness of the beam at scale 1; the laser stretches it to its target.
    engine::Vec2 beamSize{1, 0.4f};
    // On this object, kept at the beam's bounds.
    engine::BoxCollider* boxCollider = nullptr;
    // Hits count only while this is set (the beam grows or shrinks).
    bool isFiring = false;
    int skillId = 0;
    std::vector<engine::WeakRef<Monster>> hitMonsters;

    void Initialization(int dam);

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    // The beam's four corners in world space.
    std::vector<engine::Vec2> BeamCorners() const;

private:
    void TryHit(engine::Collider& other);
    void FitBox();
};

}  // namespace Quarlow::TowerDefense
