/*
 * Makes slots from the templates in skill records and keeps weak references to them in the order
 * they were added. Cooldown cuts and stuns go through that list and pass over slots that are gone.
 * ReceivedNewSkills fills a separate list, which those calls do not read.
 */
#include "skills/SkillBag.h"

#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

SkillSlot* SkillBag::AddNewSkill(const SkillData* skill) {
    return AddNewSkill(skill, skillBagTransform ? skillBagTransform : &transform());
}

SkillSlot* SkillBag::AddNewSkill(const SkillData* skill, engine::Transform* bulletTransform) {
    if (!skill) return nullptr;
    engine::Transform* node = bulletTransform ? bulletTransform : &transform();
    engine::GameObject* obj = ObjectSpawner::Spawn(skill->SkillBagSlot, node->gameObject());
    if (!obj) return nullptr;
    auto* slot = obj->GetComponentInChildren<SkillSlot>(true);
    if (!slot) {
        engine::Log::Warning("Skill slot template " + skill->SkillBagSlot.id + " has no SkillSlot");
        // The spawned object is of no use without a slot, so it is removed before null is
        // returned.
        engine::Destroy(obj);
        return nullptr;
    }
    // A template that names no skill takes the one it was picked for.
    if (!slot->assignSkillData) slot->assignSkillData = skill;
    skills.emplace_back(slot);
    return slot;
}

void SkillBag::ReduceAllSkillCooldown(float amount, bool isPercent) {
    for (const auto& ref : skills)
        if (SkillSlot* s = ref.Get()) s->ReduceCooldownTimer(amount, isPercent);
}

void SkillBag::ReduceNewSkillCooldown(float amount, bool isPercent) {
    // back() on an empty vector is undefined, so an empty bag returns first.
    if (skills.empty()) return;
    // The newest slot is the last one added; if it is gone, no older slot is reduced in its place.
    if (SkillSlot* s = skills.back().Get()) s->ReduceCooldownTimer(amount, isPercent);
}

void SkillBag::TowerStunned(float duration) {
    for (const auto& ref : skills)
        if (SkillSlot* s = ref.Get()) s->Stunned(duration);
}

void SkillBag::ReceivedNewSkills(SkillSlot* skillSlot) {
    if (skillSlot) receivedSkills.emplace_back(skillSlot);
}

}  // namespace Quarlow::TowerDefense
