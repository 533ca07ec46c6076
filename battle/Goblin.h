#pragma once

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

// A goblin: its own appear and death sounds, flying or on the ground.
class Goblin : public Monster {
public:
    void PlayAppearSound() override;
    void PlayDieSound() override;
};

}  // namespace Quarlow::TowerDefense
