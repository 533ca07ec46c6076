#pragma once

#include "battle/TowerRange.h"

namespace Quarlow::TowerDefense {

class SubTower;

// A sub-tower's range area on its own object: reports monsters coming and going to the
// sub-tower instead of the main tower.
class SubTowerRange : public TowerRange {
public:
    SubTower* subTower = nullptr;

    void OnEnable() override;

protected:
    RangeShooter* Shooter() const override;
};

}  // namespace Quarlow::TowerDefense
