#pragma once

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

// A caster whose ranged attack calls a meteor down on its target.
class UndeadCaster : public Monster {
public:
    void SpawnBullet(bool attackSummon) override;
};

}  // namespace Quarlow::TowerDefense
