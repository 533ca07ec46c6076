#include "battle/SubTowerRange.h"

#include "battle/Monster.h"
#include "battle/SubTower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void SubTowerRange::OnEnable() {
    // The main tower's lookup is left out: this area never reports to the tower.
    if (!subTower) subTower = gameObject()->GetComponentInParent<SubTower>();
}

void SubTowerRange::OnTriggerEnter(engine::Collider& other) {
    if (!subTower || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    if (Monster* m = other.gameObject()->GetComponentInParent<Monster>())
        subTower->RegisterTarget(m);
}

void SubTowerRange::OnTriggerExit(engine::Collider& other) {
    if (!subTower || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    // A destroyed monster no longer answers; the sub-tower then sweeps out whatever has died.
    subTower->RemoveTarget(other.gameObject()->GetComponentInParent<Monster>());
}

}  // namespace Quarlow::TowerDefense
