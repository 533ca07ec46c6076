/*
 * Keeps a list of the monsters that the trigger calls report inside the wall, and hands it with a
 * timer to the inherited BurnTick on each physics step.
 */
#include "skills/FirewallSkill.h"

#include <algorithm>

#include "battle/Monster.h"
#include "core/GameValue.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

void FirewallSkill::OnTriggerEnter(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    if (!monster) return;
    // One entry per monster, so a repeated enter does not list it twice.
    if (std::none_of(monsterInRange.begin(), monsterInRange.end(),
                     [monster](const auto& r) { return r == monster; }))
        monsterInRange.emplace_back(monster);
}

void FirewallSkill::OnTriggerExit(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    // When the collider yields no monster, the references that no longer point to anything are
    // dropped instead.
    std::erase_if(monsterInRange,
                  [monster](const auto& r) { return monster ? r.RefersTo(monster) : !r; });
    SummonBuilding::OnTriggerExit(other);
}

void FirewallSkill::FixedUpdate() {
    BurnTick(monsterInRange, damTimer);
}

void FirewallSkill::UpdateStats(const SkillData& skillData, int level) {
    SummonBuilding::UpdateStats(skillData, level);
    ApplyLevelSize();
}

void FirewallSkill::PlayBuildingAppearSound() {
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_FIREWALL, true);
}

}  // namespace Quarlow::TowerDefense
