#pragma once

#include "battle/Boss.h"

namespace Quarlow::TowerDefense {

// The orc boss: its own appear, death and attack sounds.
class BossOrc : public Boss {
public:
    void PlayAppearSound() override;
    void PlayDieSound() override;
    void PlayAttackSound() override;
};

}  // namespace Quarlow::TowerDefense
