#pragma once

#include <vector>

#include "core/AbilityTreeData.h"
#include "core/AbilityTreeUpgraded.h"
#include "core/Stats.h"

class PlayerResources;

namespace Quarlow::TowerDefense {

// What one tap on an entry's buy button did.
enum class AbilityPurchase {
    Locked,
    // Short of the entry's cost (logged) or of the next sub-level's price (not logged); either way
    // the out-of-stuff popup for gold follows.
    NotEnoughGold,
    AlreadyComplete,
    Bought,
};

// The rules of the ability tree on the player's records, with no scene or widget involved.
namespace AbilityTreeRules {

// The player's record of an entry, or null.
AbilityTreeUpgraded* FindRecord(PlayerResources& player, int abilityId);
const AbilityTreeUpgraded* FindRecord(const PlayerResources& player, int abilityId);

// True while some entry of the lock list is not complete.
bool IsLocked(const AbilityTreeData& data, const PlayerResources& player);

// One purchase: checks the lock and the gold, charges it and moves the record on. `charged` is
// the gold taken (0 unless Bought).
AbilityPurchase Buy(const AbilityTreeData& data, PlayerResources& player, int* charged = nullptr);

// The stat block upgrades start from: nothing to add, not even the one bullet a fighter's block
// carries by default.
Stats EmptyUpgradeStats();

// Sets one stat of `upgrade` to an entry's value, with the first matching percentage boost of
// `extras` laid over it where the stat takes one.
void AddStats(Stats& upgrade, const std::vector<AbilityUpgradeStats>& extras, CharacterStats stat,
              float amount, bool isPercent);

// Lays the percentage boosts over the maximum health, attack and extra EXP already set. A boost
// that is missing leaves its stat alone.
void UpdateStats(Stats& upgrade, const std::vector<AbilityUpgradeStats>& extras);

// The value a bought stat entry holds: the amount of the highest sub-level bought, clamped to the
// authored sub-levels; 0 sub-levels bought gives none.
bool BoughtAmount(const AbilityTreeData& data, const AbilityTreeUpgraded& record, float& amount);

}  // namespace AbilityTreeRules

}  // namespace Quarlow::TowerDefense
