/*
 * Gathers targetable units at one spot and turns monsters entering or leaving its area into walk
 * orders. Spawn events, heard while the point is enabled, maintain summonUnits, and trigger
 * entries and exits maintain monsterInRange. An entry sends the listed units at the monster, an
 * exit calls them off, and a unit whose target is gone asks MonsterKilled for another. Both lists
 * hold weak references, so code walking them must expect entries that have gone.
 */
#include "battle/SummonGroupPoint.h"

#include <algorithm>

#include "battle/Monster.h"
#include "battle/SummonUnit.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

namespace {

// The units as they stand now: a walk order may make one leave the list.
std::vector<SummonUnit*> Live(const std::vector<engine::WeakRef<SummonUnit>>& units) {
    std::vector<SummonUnit*> out;
    for (const auto& ref : units)
        if (SummonUnit* unit = ref.Get()) out.push_back(unit);
    return out;
}

}  // namespace

void SummonGroupPoint::OnEnable() {
    EventRegister::EventStart<SummonUnitSpawnedEvent>(this);
}

void SummonGroupPoint::OnDisable() {
    EventRegister::EventStop<SummonUnitSpawnedEvent>(this);
}

void SummonGroupPoint::OnEvent(SummonUnitSpawnedEvent e) {
    SummonUnit* unit = e.Unit;
    // This also turns away a unit whose base stats are not set yet, as CanBeTargeted() is false
    // until then.
    if (!unit || !unit->CanBeTargeted()) return;
    // Removing first serves both kinds of event: a leaving unit is taken out, and one announced
    // twice still has a single entry. References that have gone are swept out along the way.
    std::erase_if(summonUnits, [unit](const auto& r) { return r.RefersTo(unit) || !r; });
    if (!e.IsActive) return;
    unit->summonGroup = this;
    summonUnits.emplace_back(unit);
    unit->MoveUnitToPoint(transform().position());
}

void SummonGroupPoint::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* monster = obj->GetComponentInParent<Monster>();
    if (!monster) return;
    monsterInRange.emplace_back(monster);
    MonsterJoined(monster);
}

void SummonGroupPoint::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* monster = obj->GetComponentInParent<Monster>();
    // When the monster can no longer be found, the first entry whose reference has gone is dropped
    // in its place.
    auto it = std::find_if(monsterInRange.begin(), monsterInRange.end(),
                           [monster](const auto& r) { return monster ? r.RefersTo(monster) : !r; });
    if (it != monsterInRange.end()) monsterInRange.erase(it);
    MonsterEscape(monster);
}

void SummonGroupPoint::MonsterJoined(Monster* target) {
    for (SummonUnit* unit : Live(summonUnits)) unit->MoveToAttackThisMonster(target);
}

void SummonGroupPoint::MonsterEscape(Monster* target) {
    for (SummonUnit* unit : Live(summonUnits)) unit->StopMovingToAttackThisMonster(target);
}

void SummonGroupPoint::MonsterKilled(SummonUnit* summonUnit, Monster* monster) {
    // Taken out before the search, so the unit is not sent back to the monster it has just lost.
    std::erase_if(monsterInRange,
                  [monster](const auto& r) { return monster ? r.RefersTo(monster) : !r; });
    if (!summonUnit) return;
    // Entries are in order of arrival, so the earliest one still fit is chosen. If there is none,
    // the unit gets no order.
    for (const auto& ref : monsterInRange) {
        // The first one still standing; one that is gone or dying is no target.
        Monster* next = ref.Get();
        if (!next || next->isDead || !next->gameObject()->activeInHierarchy()) continue;
        summonUnit->MoveToAttackThisMonster(next);
        return;
    }
}

}  // namespace Quarlow::TowerDefense
