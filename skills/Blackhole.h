#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class CircleCollider;
class Collider;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Monster;

// A field that pulls the monsters inside its circle toward its centre and grinds them, ten
// pulses a second, for the skill's duration. Bosses are hit but never moved.
class Blackhole : public engine::Behaviour {
public:
    static constexpr float PULSE_INTERVAL = 0.1f;

    SkillData skillData;
    std::vector<engine::WeakRef<Monster>> targetsInRange;
    engine::CircleCollider* circleCollider = nullptr;
    float timer = 0;
    float duration = 5;
    engine::GameObject* normalVFX = nullptr;
    engine::GameObject* hiddenLvVFX = nullptr;
    std::vector<engine::GameObject*> upscaleObjects;

    void Initialization(const SkillData& skillBulletData);
    void UnlockHiddenLevel();

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::CircleCollider* Circle();
    void AddTarget(engine::Collider& other);
    // Monsters already overlapping when the hole opens: the trigger world reports them only
    // after the first step, which would let the first pulse miss them.
    void CollectOverlapping();
    void Pulse();
    void Pull(Monster& monster, float maxStep) const;
};

}  // namespace Quarlow::TowerDefense
