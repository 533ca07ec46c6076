/*
 * Filters trigger contacts by the monster tag and passes them to the shooter that Shooter names,
 * which adds or removes the target.
 */
#include "battle/TowerRange.h"

#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void TowerRange::OnEnable() {
    // A tower set beforehand is kept; otherwise one is looked for up the hierarchy.
    if (!currentTower) currentTower = gameObject()->GetComponentInParent<Tower>();
}

RangeShooter* TowerRange::Shooter() const {
    return currentTower;
}

void TowerRange::OnTriggerEnter(engine::Collider& other) {
    RangeShooter* shooter = Shooter();
    if (!shooter || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    // The collider may sit on a child object, so the Monster is searched for among its parents
    // too.
    if (Monster* m = other.gameObject()->GetComponentInParent<Monster>())
        shooter->RegisterTarget(m);
}

void TowerRange::OnTriggerExit(engine::Collider& other) {
    RangeShooter* shooter = Shooter();
    if (!shooter || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    // A destroyed monster no longer answers; the shooter then sweeps out whatever has died.
    shooter->RemoveTarget(other.gameObject()->GetComponentInParent<Monster>());
}

}  // namespace Quarlow::TowerDefense
