#pragma once

namespace Quarlow::TowerDefense {

// One bought ability-tree entry of the player.
struct AbilityTreeUpgraded {
    int AbilityId = 0;
    bool IsBought = false;
    int AbilitySubLevel = 0;

    bool operator==(const AbilityTreeUpgraded&) const = default;
};

}  // namespace Quarlow::TowerDefense
