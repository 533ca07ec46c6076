/*
 * Pushes monsters that touch the building and burns those standing in it, using the list that
 * trigger entries and exits maintain.
 */
#include "battle/ThornwallBuilding.h"

#include <algorithm>

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

void ThornwallBuilding::OnTriggerEnter(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    if (!monster) return;
    // One entry per monster, as a second would burn it twice per tick.
    if (std::none_of(monsterInRange.begin(), monsterInRange.end(),
                     [monster](const auto& r) { return r == monster; }))
        monsterInRange.emplace_back(monster);
    monster->CharacterGotPushed();
}

void ThornwallBuilding::OnTriggerExit(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    std::erase_if(monsterInRange,
                  [monster](const auto& r) { return monster ? r.RefersTo(monster) : !r; });
    // The base class gives back a drain if one is recorded for this monster.
    SummonBuilding::OnTriggerExit(other);
}

void ThornwallBuilding::FixedUpdate() {
    BurnTick(monsterInRange, damTimer);
}

void ThornwallBuilding::UpdateStats(const SkillData& skillData, int level) {
    // Must run first: it replaces the characterStats that ApplyLevelSize reads.
    SummonBuilding::UpdateStats(skillData, level);
    ApplyLevelSize();
}

}  // namespace Quarlow::TowerDefense
