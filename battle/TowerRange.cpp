#include "battle/TowerRange.h"

#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

void TowerRange::OnEnable() {
    if (!currentTower) currentTower = gameObject()->GetComponentInParent<Tower>();
}

void TowerRange::OnTriggerEnter(engine::Collider& other) {
    if (!currentTower || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    if (Monster* m = other.gameObject()->GetComponentInParent<Monster>())
        currentTower->RegisterTarget(m);
}

void TowerRange::OnTriggerExit(engine::Collider& other) {
    if (!currentTower || !other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    // A destroyed monster no longer answers; the tower then sweeps out whatever has died.
    currentTower->RemoveTarget(other.gameObject()->GetComponentInParent<Monster>());
}

}  // namespace Quarlow::TowerDefense
