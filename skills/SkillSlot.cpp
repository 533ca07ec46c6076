/*
 * Carries a skill slot from its start through waiting, firing and reloading. The slot copies its
 * skill, lists monsters that enter its trigger box and, in WaitForTarget, takes the closest as
 * target and moves to SkillSpawn. A slot kind fires there and calls ChangeStateToCooldown, after
 * which CooldownSkill wears the timer down. Kill events and trigger exits shorten the target list,
 * whose weak references can also die in place.
 */
#include "skills/SkillSlot.h"

#include <algorithm>

#include "battle/Monster.h"
#include "battle/ObjectSpawner.h"
#include "core/CommonFunction.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void SkillSlot::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
    EventRegister::EventStart<NewSkillCreatedEvent>(this);
}

void SkillSlot::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    EventRegister::EventStop<NewSkillCreatedEvent>(this);
}

void SkillSlot::OnEvent(NewSkillCreatedEvent e) {
    if (e.Skill && e.Skill->IconSkillId() == SkillId) selectedSkillUI = e.Skill;
}

void SkillSlot::SizeRange(float height) {
    if (!skillRange) return;
    const float width = static_cast<float>(skillData.SkillRange);
    skillRange->size = engine::Vec2{width, height};
    // The box reaches forward from the slot, whatever its width.
    skillRange->offset.x = width / 2;
}

// Levels start at 1 and index the entry to add, so entry 0 is not applied here. With three
// entries, the first call adds entry 1, the second adds entry 2 and leaves the level at 3, and
// later calls do nothing.
void SkillSlot::AddNextLevelStats() {
    if (currentLevel >= static_cast<int>(skillData.SkillLevelUpStats.size())) return;
    skillData.SkillStats = CommonFunction::CombineStats(
        skillData.SkillStats, skillData.SkillLevelUpStats[static_cast<std::size_t>(currentLevel)]);
    currentLevel += 1;
    skillCooldown = static_cast<float>(skillData.SkillCooldown);
    SizeRange(RANGE_HEIGHT);
}

engine::GameObject* SkillSlot::SpawnAt(const engine::content::TemplateRef& templ,
                                       engine::Vec3 position, engine::GameObject* parent) {
    if (templ.id.empty()) {
        engine::Log::Warning("Skill " + std::to_string(SkillId) + " names no object to create");
        return nullptr;
    }
    return ObjectSpawner::Spawn(templ, position, parent);
}

void SkillSlot::Start() {
    TakeSkill();
    // Sent after TakeSkill, so listeners find SkillId and the skill copy filled in.
    SkillSlotCreatedEvent::Trigger(this);
}

void SkillSlot::TakeSkill() {
    targetCharacters.clear();
    if (assignSkillData) {
        // Level-ups change this copy, so the catalogue record keeps its starting stats.
        skillData = CloneSkillData(*assignSkillData);
    } else {
        engine::Log::Warning("Skill slot " + gameObject()->name() + " has no skill");
    }
    SkillId = skillData.SkillId;
    skillCooldown = static_cast<float>(skillData.SkillCooldown);
}

void SkillSlot::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    if (!m) return;
    // Several colliders can lead to the same monster through its parent, so it is listed once.
    if (std::none_of(targetCharacters.begin(), targetCharacters.end(),
                     [m](const auto& r) { return r == m; }))
        targetCharacters.emplace_back(m);
}

void SkillSlot::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    // When the collider leads to no monster there is nobody to match, and dead references are
    // dropped instead.
    std::erase_if(targetCharacters, [m](const auto& r) { return m ? r.RefersTo(m) : !r; });
}

void SkillSlot::OnEvent(MonsterKilledEvent e) {
    Monster* m = e.killedCharacter;
    std::erase_if(targetCharacters, [m](const auto& r) { return r.RefersTo(m); });
}

// With a reload of 10 and an amount of 2, a percentage leaves 9.8 and a flat cut leaves 8.
float SkillSlot::ReducedCooldown() const {
    const float reduction =
        isReducePercent ? skillCooldown * reduceTimerAmount / 100.0f : reduceTimerAmount;
    return skillCooldown - reduction;
}

void SkillSlot::ChangeStateToCooldown() {
    currentSkillState = SkillStates::SkillReload;
    cooldownTimer = ReducedCooldown();
    if (SkillIconView* icon = selectedSkillUI.Get()) icon->StartCooldown(cooldownTimer);
}

void SkillSlot::CooldownSkill() {
    // With 3 seconds left, a 2 second stun makes 5 before this frame's time comes off. isStunned
    // stays set until ClearStun, so zeroing the duration is what keeps the stun from being added
    // again every frame.
    if (isStunned) {
        cooldownTimer += stunDuration;
        stunDuration = 0;
    }
    cooldownTimer -= engine::Time::deltaTime();
    if (cooldownTimer <= 0) SkillCooldownComplete();
}

Monster* SkillSlot::ClosestTarget() {
    std::erase_if(targetCharacters, [](const auto& r) { return !r; });
    if (targetCharacters.empty()) return nullptr;
    return CommonFunction::GetClosetCharacter(targetCharacters, transform().position());
}

void SkillSlot::WaitForTarget() {
    currentTarget.Reset();
    // Runs before the empty check because it drops dead references; a list of only dead ones then
    // counts as empty and the state stays as it is.
    Monster* closest = ClosestTarget();
    if (targetCharacters.empty()) return;
    currentTarget = closest;
    currentSkillState = SkillStates::SkillSpawn;
}

void SkillSlot::ClearStun() {
    isStunned = false;
    stunDuration = 0;
}

void SkillSlot::SkillSpawn() {
    ClearStun();
    PlaySkillSound();
}

// A stun that arrives while another is held is ignored; it neither extends nor replaces the first.
void SkillSlot::Stunned(float duration) {
    if (isStunned) return;
    stunDuration = duration;
    isStunned = true;
    if (SkillIconView* icon = selectedSkillUI.Get()) icon->IsStunned(duration);
}

void SkillSlot::ReduceCooldownTimer(float cooldownReduce, bool isPercent) {
    reduceTimerAmount = cooldownReduce;
    isReducePercent = isPercent;
}

}  // namespace Quarlow::TowerDefense
