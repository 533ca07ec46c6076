#include "skills/SkillSlot.h"

#include <algorithm>

#include "battle/Monster.h"
#include "core/CommonFunction.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void SkillSlot::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
}

void SkillSlot::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
}

void SkillSlot::Start() {
    targetCharacters.clear();
    if (assignSkillData) {
        skillData = CloneSkillData(*assignSkillData);
    } else {
        engine::Log::Warning("Skill slot " + gameObject()->name() + " has no skill");
    }
    SkillId = skillData.SkillId;
    skillCooldown = static_cast<float>(skillData.SkillCooldown);
    SkillSlotCreatedEvent::Trigger(this);
}

void SkillSlot::Update() {
    switch (currentSkillState) {
        case SkillStates::SkillReload:
            CooldownSkill();
            break;
        case SkillStates::SkillQueue:
            WaitForTarget();
            break;
        case SkillStates::SkillSpawn:
            SkillSpawn();
            break;
        case SkillStates::SkillUsing:
            break;
    }
}

void SkillSlot::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    if (!m) return;
    if (std::none_of(targetCharacters.begin(), targetCharacters.end(),
                     [m](const auto& r) { return r == m; }))
        targetCharacters.emplace_back(m);
}

void SkillSlot::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    std::erase_if(targetCharacters, [m](const auto& r) { return m ? r.RefersTo(m) : !r; });
}

void SkillSlot::OnEvent(MonsterKilledEvent e) {
    Monster* m = e.killedCharacter;
    std::erase_if(targetCharacters, [m](const auto& r) { return r.RefersTo(m); });
}

float SkillSlot::ReducedCooldown() const {
    const float reduction =
        isReducePercent ? skillCooldown * reduceTimerAmount / 100.0f : reduceTimerAmount;
    return skillCooldown - reduction;
}

void SkillSlot::ChangeStateToCooldown() {
    currentSkillState = SkillStates::SkillReload;
    cooldownTimer = ReducedCooldown();
}

void SkillSlot::CooldownSkill() {
    if (isStunned) {
        cooldownTimer += stunDuration;
        stunDuration = 0;
    }
    cooldownTimer -= engine::Time::deltaTime();
    if (cooldownTimer <= 0) SkillCooldownComplete();
}

void SkillSlot::SkillCooldownComplete() {
    currentSkillState = SkillStates::SkillQueue;
}

void SkillSlot::WaitForTarget() {
    currentTarget.Reset();
    std::erase_if(targetCharacters, [](const auto& r) { return !r; });
    if (targetCharacters.empty()) return;
    currentTarget = CommonFunction::GetClosetCharacter(targetCharacters, transform().position());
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

void SkillSlot::Stunned(float duration) {
    if (isStunned) return;
    stunDuration = duration;
    isStunned = true;
}

void SkillSlot::ReduceCooldownTimer(float cooldownReduce, bool isPercent) {
    reduceTimerAmount = cooldownReduce;
    isReducePercent = isPercent;
}

}  // namespace Quarlow::TowerDefense
