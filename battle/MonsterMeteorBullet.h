#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/tween/Tween.h"

namespace engine {
class CircleCollider;
class Collider;
class Effect;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Tower;
class SubTower;
class SummonUnit;

// A monster caster's meteor: falls onto its landing point in a second, or explodes early on the
// first tower, sub-tower or summoned unit it touches, and then hurts everything it touches.
class MonsterMeteorBullet : public engine::Behaviour {
public:
    static constexpr float FALL_SECONDS = 1;
    static constexpr float CONTACT_DELAY = 0.05f;

    int damage = 0;
    std::vector<engine::WeakRef<Tower>> nearByTower;
    std::vector<engine::WeakRef<SubTower>> nearbySubTower;
    std::vector<engine::WeakRef<SummonUnit>> nearBySummonUnit;
    engine::Effect* vfxObject = nullptr;
    engine::Effect* destroyVfx = nullptr;
    engine::GameObject* meteorObject = nullptr;
    engine::CircleCollider* circleCollider = nullptr;
    bool isInvoke = false;
    bool isMonsterContect = false;
    engine::Tween moveSeq;
    std::vector<engine::GameObject*> upscaleObjects;

    void Initialization(int dam, engine::Vec3 location);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Once only; the later calls do nothing.
    void ExploseMeteor();
};

}  // namespace Quarlow::TowerDefense
