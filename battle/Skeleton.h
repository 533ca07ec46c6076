#pragma once

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

// An undead skeleton: its own appear and death sounds, flying or on the ground.
class Skeleton : public Monster {
public:
    void PlayAppearSound() override;
    void PlayDieSound() override;
};

}  // namespace Quarlow::TowerDefense
