#pragma once

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

// An orc: its own appear and death sounds, flying or on the ground.
class Orc : public Monster {
public:
    void PlayAppearSound() override;
    void PlayDieSound() override;
};

}  // namespace Quarlow::TowerDefense
