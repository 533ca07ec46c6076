#pragma once

#include <string_view>

#include "battle/Boss.h"

namespace Quarlow::TowerDefense {

// The dragon: plays "attack" for both attacks and "idle" as its walk, and releases its shot
// 0.45 s into the attack so that it leaves with the animation.
class MiniBossThree : public Boss {
public:
    bool attackSummon = false;

    std::string_view AttackMeleeAnimation() const override;
    std::string_view AttackRangeAnimation() const override;
    std::string_view MoveAnimation() const override;
    void SpawnBullet(bool isAttackSummon) override;
    void UnitOutOfHealth() override;
};

}  // namespace Quarlow::TowerDefense
