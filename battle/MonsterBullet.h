#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Tower;
class SubTower;
class SummonUnit;

// A ranged monster's shot: homes in on the aim point of one target and hurts only that target.
// Destroyed on impact or as soon as its target is gone.
class MonsterBullet : public engine::Behaviour {
public:
    enum class TargetType : int {
        Tower = 0,
        SubTower = 1,
        Summon = 2,
    };

    int damage = 0;
    float bulletSpeed = 5;
    engine::WeakRef<Tower> targetTower;
    engine::WeakRef<SubTower> subTower;
    engine::WeakRef<SummonUnit> targetSummon;
    engine::Vec3 startPos;
    float arcHeight = 1;
    engine::Transform* targetPoint = nullptr;
    engine::GameObject* orbObject = nullptr;
    // Keeps its own rotation instead of facing its target (spinning shots).
    bool isRotate = false;
    TargetType targetType = TargetType::Tower;

    void Initialization(SummonUnit* target, int dam);
    void Initialization(SubTower* target, int dam);
    void Initialization(Tower* target, int dam);
    static float LookAt2D(engine::Vec3 forward);

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Launch(int dam, TargetType type);
    // The target's object while it exists and is active, with its aim point.
    bool TargetAim(engine::Vec3& aim) const;
    bool HasAnyTarget() const;
};

}  // namespace Quarlow::TowerDefense
