/*
 * Passes monsters that enter the detection box to the owning unit, which lists them as known and
 * turns to attack unless it is busy.
 */
#include "battle/SummonUnitDetectedRange.h"

#include "battle/Monster.h"
#include "battle/SummonUnit.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

void SummonUnitDetectedRange::OnEnable() {
    // Fills in only what is missing, so references set beforehand are kept.
    if (!summonUnit) summonUnit = gameObject()->GetComponentInParent<SummonUnit>();
    if (!boxCollider) boxCollider = gameObject()->GetComponent<engine::BoxCollider>();
}

void SummonUnitDetectedRange::OnTriggerEnter(engine::Collider& other) {
    if (!summonUnit || summonUnit->IsDestroyed()) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    if (Monster* monster = obj->GetComponentInParent<Monster>())
        summonUnit->CharacterMoveToTarget(monster);
}

}  // namespace Quarlow::TowerDefense
