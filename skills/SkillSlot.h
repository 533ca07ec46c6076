#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "battle/SkillStateMachine.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/SkillIconView.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Character;
class Monster;

// Base of every skill slot on the tower: its working copy of the skill, its reload with the
// tower's cooldown reduction and boss stuns, and the monsters inside its detection box. The slot
// kinds (bullet, black hole, thunder cloud, summon) say what firing means.
class SkillSlot : public SkillStateMachine,
                  public GameEventListener<MonsterKilledEvent>,
                  public GameEventListener<NewSkillCreatedEvent> {
public:
    int SkillId = 0;
    float skillCooldown = 0;
    bool isStunned = false;
    float stunDuration = 0;
    std::vector<engine::WeakRef<Monster>> targetCharacters;
    engine::WeakRef<Character> currentTarget;
    int currentLevel = 1;
    // The skill's icon in the selected-skills strip, once it has announced itself.
    engine::WeakRef<SkillIconView> selectedSkillUI;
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
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnEvent(MonsterKilledEvent e) override;
    void OnEvent(NewSkillCreatedEvent e) override;

    virtual void ChangeStateToCooldown();
    void CooldownSkill() override;
    void WaitForTarget() override;
    void SkillSpawn() override;
    virtual void LevelUpSkill() {}
    virtual void PlaySkillSound() {}

    void Stunned(float duration);
    void ReduceCooldownTimer(float cooldownReduce, bool isPercent);
    // Reload after the tower's reduction.
    float ReducedCooldown() const;

protected:
    // Height of the detection box once the slot has its regular size.
    static constexpr float RANGE_HEIGHT = 10;

    // The closest monster in the box still there (dead references dropped first), or null.
    Monster* ClosestTarget();
    // The first steps of every slot's start: an empty target list and its own copy of the skill.
    void TakeSkill();
    void ClearStun();
    // Sizes the detection box (width from the skill's range) when the slot has one.
    void SizeRange(float height);
    // The level-up of the firing kinds: the next level's stats are added while the skill has
    // entries left, and the box takes its regular height.
    void AddNextLevelStats();
    // Makes an object from a template under `parent` at a world position; null when it cannot.
    engine::GameObject* SpawnAt(const engine::content::TemplateRef& templ, engine::Vec3 position,
                                engine::GameObject* parent);
};

}  // namespace Quarlow::TowerDefense
