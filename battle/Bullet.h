#pragma once

#include <string>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace engine {
class Collider;
}

namespace Quarlow::TowerDefense {

class Monster;

// The player side's shot: flies a parabola or a straight line to a landing point on the ground at
// (or beyond) its monster, hurts the first monster it touches, otherwise lands and goes back to
// its pool half a second later.
class Bullet : public engine::Behaviour, public GameEventListener<MonsterKilledEvent> {
public:
    static constexpr float STRAIGHT_DISTANCE = 5;
    static constexpr float GROUNDED_DISTANCE = 0.1f;
    static constexpr float GROUNDED_TIME = 0.5f;

    int damage = 0;
    // The skill a sub-tower's or summoned unit's shot counts for; 0 for the tower's own. Set after
    // the launch, which clears it.
    int sourceSkillId = 0;
    float bulletSpeed = 10;
    engine::WeakRef<Monster> targetCharacter;
    engine::Vec3 startPos;
    engine::Transform* targetPoint = nullptr;
    engine::Vec3 targetPos;
    engine::Vec3 targetGroundPos;
    float arcHeight = 0;
    bool isGrounded = false;
    bool isMoveStraight = false;
    float timer = 0;
    bool alreadyDealDam = false;
    // The picture shown now, and the two it switches between; the front end draws them by name.
    std::string bulletSprite;
    std::string activeSkillSprite;
    std::string inActiveSkillSprite;

    void Initialization(Monster* target, int dam, bool isUseSkill);
    void DroneInitialization(Monster* target, int dam);
    void ResetBulletData();
    // The z angle, in degrees, that points along `forward`.
    static float LookAt2D(engine::Vec3 forward);

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnEvent(MonsterKilledEvent /*e*/) override {}

private:
    void Aim(Monster* target, int dam);
    void Face(engine::Vec3 point);
    void MoveStraight(float dt);
    void MoveParabola(float dt);
    static float GroundLine();
};

}  // namespace Quarlow::TowerDefense
