/*
 * Turns trigger contacts of the range area into target changes on the owning monster. The other
 * object's tag picks the kind of target, and its component is looked up among the parents, since
 * the collider may sit on a child.
 */
#include "battle/MonsterRange.h"

#include "battle/Monster.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

void MonsterRange::OnEnable() {
    // References that are already set are kept; the lookup just fills gaps.
    if (!monster) monster = gameObject()->GetComponentInParent<Monster>();
    if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::BoxCollider>();
}

void MonsterRange::OnTriggerEnter(engine::Collider& other) {
    if (!monster || monster->IsDestroyed()) return;
    engine::GameObject* obj = other.gameObject();
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        // The lookup may yield null, which MonsterAttack ignores.
        monster->MonsterAttack(obj->GetComponentInParent<Tower>());
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        monster->MonsterAttack(obj->GetComponentInParent<SubTower>());
    } else if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        SummonUnit* unit = obj->GetComponentInParent<SummonUnit>();
        if (unit && unit->CanBeTargeted()) monster->RegisterAttacker(unit);
    }
}

void MonsterRange::OnTriggerExit(engine::Collider& other) {
    if (!monster || monster->IsDestroyed()) return;
    engine::GameObject* obj = other.gameObject();
    // A dying object's components no longer answer; a null target drops whatever has died.
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        monster->RemoveTargetTower(obj->GetComponentInParent<Tower>());
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        monster->RemoveTargetSubTower(obj->GetComponentInParent<SubTower>());
    } else if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        SummonUnit* unit = obj->GetComponentInParent<SummonUnit>();
        // Null is let through so that a unit that no longer exists is cleared; a live unit that
        // cannot be targeted is skipped, as on entry.
        if (!unit || unit->CanBeTargeted()) monster->RemoveTargetSummon(unit);
    }
}

}  // namespace Quarlow::TowerDefense
