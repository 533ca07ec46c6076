#pragma once

#include <vector>

#include "core/Stats.h"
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

class Character;

// One meteor of a shower: falls to its landing point in a second, or stops on the first monster
// it touches and explodes just after, hurting every monster in its circle once.
class MeteorSkillBullet : public engine::Behaviour {
public:
    static constexpr float FALL_SECONDS = 1;
    static constexpr float CONTACT_DELAY = 0.05f;

    int damage = 0;
    std::vector<engine::WeakRef<Character>> nearByChar;
    engine::Effect* vfxObject = nullptr;
    engine::Effect* destroyVfx = nullptr;
    engine::GameObject* meteorObject = nullptr;
    engine::CircleCollider* circleCollider = nullptr;
    bool isInvoke = false;
    bool isMonsterContect = false;
    engine::Tween moveSeq;
    std::vector<engine::GameObject*> upscaleObjects;
    // Where the fall ends; the skill its damage counts for.
    engine::Vec3 landingPoint;
    int skillId = 0;

    void Initialization(const Stats& stats, engine::Vec3 location, int sourceSkillId = 0);
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Once only; the later calls do nothing.
    void ExploseMeteor();
};

}  // namespace Quarlow::TowerDefense
