#include "battle/SubTowerRange.h"

#include "battle/SubTower.h"
#include "engine/GameObject.h"

namespace Quarlow::TowerDefense {

void SubTowerRange::OnEnable() {
    // The main tower's lookup is left out: this area never reports to the tower.
    if (!subTower) subTower = gameObject()->GetComponentInParent<SubTower>();
}

RangeShooter* SubTowerRange::Shooter() const {
    return subTower;
}

}  // namespace Quarlow::TowerDefense
