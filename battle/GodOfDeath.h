#pragma once

#include "battle/Monster.h"

namespace Quarlow::TowerDefense {

// A wraith that cannot be aimed at while it walks or stands: it is half transparent
// and untargetable until it attacks.
class GodOfDeath : public Monster {
public:
    void ChangeToMoveState() override;
    void ChangeStateToIdle() override;
    void ChangeToAttackState() override;
    void ChangeToUseSkillState() override;
    void ChangeToDieState() override;

private:
    void SetTargetable(bool targetable);
};

}  // namespace Quarlow::TowerDefense
