#pragma once

#include "battle/Boss.h"

namespace Quarlow::TowerDefense {

// The first boss: its own appear and death sounds.
class BossOne : public Boss {
public:
    void PlayAppearSound() override;
    void PlayDieSound() override;
};

}  // namespace Quarlow::TowerDefense
