#pragma once

#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "skills/SkillData.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Character;
class Monster;

// Base of every skill slot on the tower: its working copy of the skill, its reload with the
// tower's cooldown reduction and boss stuns, and the monsters inside its detection box. The slot
// kinds (bullet, black hole, thunder cloud, summon) say what firing means.
class SkillSlot : public engine::Behaviour, public GameEventListener<MonsterKilledEvent> {
public:
    int SkillId = 0;
    float skillCooldown = 0;
    bool isStunned = false;
    float stunDuration = 0;
    std::vector<engine::WeakRef<Monster>> targetCharacters;
    engine::WeakRef<Character> currentTarget;
    SkillStates currentSkillState = SkillStates::SkillQueue;
    int currentLevel = 1;
    float cooldownTimer = 0;
    float reduceTimerAmount = 0;
    bool isReducePercent = false;
    // The catalogue record set on the slot's template (or by the bag that made it).
    const SkillData* assignSkillData = nullptr;
    // The slot's own changing copy, made when it starts.
    SkillData skillData;
    engine::BoxCollider* skillRange = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnEvent(MonsterKilledEvent e) override;

    virtual void ChangeStateToCooldown();
    virtual void CooldownSkill();
    virtual void SkillCooldownComplete();
    virtual void WaitForTarget();
    virtual void SkillSpawn();
    virtual void LevelUpSkill() {}
    virtual void PlaySkillSound() {}

    void Stunned(float duration);
    void ReduceCooldownTimer(float cooldownReduce, bool isPercent);
    // Reload after the tower's reduction.
    float ReducedCooldown() const;

protected:
    void ClearStun();
};

}  // namespace Quarlow::TowerDefense
