#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace engine {
class CircleCollider;
class Collider;
class Effect;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Character;
class Monster;

// The effect object a bullet slot fires: carries its own copy of the skill and flies to where its
// target stood at launch. A single-target bullet hurts its target on touching it; an area bullet
// hurts every monster inside its circle when it arrives.
class SkillBullet : public engine::Behaviour, public GameEventListener<MonsterKilledEvent> {
public:
    static constexpr float ARRIVAL_DISTANCE = 0.1f;

    float bulletSpeed = 0;
    engine::WeakRef<Character> targetCharacter;
    SkillData skillData;
    engine::CircleCollider* circleCollider = nullptr;
    std::vector<engine::WeakRef<Monster>> targetInRange;
    engine::GameObject* normalVFX = nullptr;
    engine::GameObject* hiddenLvVFX = nullptr;
    engine::Effect* destroyVFX = nullptr;
    engine::GameObject* bulletObject = nullptr;
    engine::Vec3 targetPosition;
    bool isDestroyed = false;
    std::vector<engine::GameObject*> upscaleObjects;

    void OnEvent(MonsterKilledEvent /*e*/) override {}
    virtual void Initialization(Character* target, const SkillData& skill);
    void FixedUpdate() override;
    virtual void StartDealDam();
    virtual void PlayEndAudio() {}
    virtual void PlayStartAudio() {}
    virtual void DestroyBullet();
    virtual void UnlockHiddenLevel();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Puts the skill's status effect on a monster unless one on the same stat is there already.
    static void ApplyEffect(const SkillData& skill, Monster* monster);
    // Gone, or put away (a dead monster back in its pool).
    static bool Vanished(const Character* character);

protected:
    // The base flight; true once it has arrived (and dealt its damage).
    bool FlyToTarget(float dt);
    // True after Initialization.
    bool launched = false;

private:
    // Physics steps flown since launch: the trigger areas have seen the bullet only after one.
    int stepsFlown_ = 0;
};

}  // namespace Quarlow::TowerDefense
