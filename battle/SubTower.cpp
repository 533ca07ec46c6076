#include "battle/SubTower.h"

#include <algorithm>

#include "battle/Monster.h"
#include "engine/GameObject.h"

namespace Quarlow::TowerDefense {

void SubTower::RegisterAttacker(Monster* monster) {
    if (!monster) return;
    const bool known = std::any_of(attackingCharacter.begin(), attackingCharacter.end(),
                                   [monster](const auto& m) { return m == monster; });
    if (!known) attackingCharacter.emplace_back(monster);
}

void SubTower::CancelAttack() {
    CancelInvoke("AttackTarget");
}

void SubTower::Attacked(int dam) {
    if (isDestroyed) return;
    towerStats.Health -= dam;
    if (towerStats.Health > 0) return;
    CancelAttack();
    isDestroyed = true;
    // Copied: an attacker's reaction may not change the list under the walk.
    const auto attackers = attackingCharacter;
    for (const auto& ref : attackers)
        if (Monster* m = ref.Get()) m->CancelAttack();
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::TowerDefense
