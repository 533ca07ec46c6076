#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class BoxCollider;
}

namespace Quarlow::TowerDefense {

class Monster;

// What the tower and the sub-towers have alike: the monsters inside their range area in order
// of entry, the one being shot, and the repeating attack that runs while the range holds any.
class RangeShooter : public engine::Behaviour {
public:
    std::vector<engine::WeakRef<Monster>> monsterInRange;
    bool isAttacking = false;
    bool isDestroyed = false;
    engine::WeakRef<Monster> currentTarget;

    // From the range area. A newcomer starts the attack unless one runs or the shooter fell.
    void RegisterTarget(Monster* monster);
    // Null: a monster that died while in range; only dead entries are dropped then.
    void RemoveTarget(Monster* monster);
    void CancelAttack();
    virtual void AttackTarget() = 0;

protected:
    static constexpr const char* ATTACK_TARGET = "AttackTarget";

    virtual float AttackPeriod() const = 0;
    // (Re)starts the repeating attack at once with the current period.
    void StartAttacking();
    void SweepDeadTargets();
    bool InRange(const Monster* monster) const;
    // Takes a killed monster off the list and drops it as the target.
    void ForgetTarget(const Monster* monster);
    // The range area: `range` wide, a fixed height.
    static void SizeRange(engine::BoxCollider* area, float range);
};

}  // namespace Quarlow::TowerDefense
