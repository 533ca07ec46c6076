/*
 * Reports monsters crossing the edge of the attack box to the owning unit, which fights those
 * coming in and strikes those going out from its list.
 */
#include "battle/SummonUnitRange.h"

#include "battle/Monster.h"
#include "battle/SummonUnit.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

void SummonUnitRange::OnEnable() {
    // Both lookups run at enabling and leave references that are already set untouched.
    if (!summonUnit) summonUnit = gameObject()->GetComponentInParent<SummonUnit>();
    if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::BoxCollider>();
}

void SummonUnitRange::OnTriggerEnter(engine::Collider& other) {
    if (!summonUnit || summonUnit->IsDestroyed()) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    if (Monster* monster = obj->GetComponentInParent<Monster>()) summonUnit->UnitAttack(monster);
}

void SummonUnitRange::OnTriggerExit(engine::Collider& other) {
    // The owner is held by a plain pointer, which does not clear itself, so its state is asked
    // before the exit is passed on.
    if (!summonUnit || summonUnit->IsDestroyed()) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    // A dying monster's components no longer answer; null drops whatever has gone.
    summonUnit->RemoveUnit(obj->GetComponentInParent<Monster>());
}

}  // namespace Quarlow::TowerDefense
