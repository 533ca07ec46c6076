#pragma once

#include <string>
#include <vector>

#include "core/Stats.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

enum class AbilityType : int { Stats = 0, Custom = 1 };

enum class CustomAbilityScene : int { MainMenu = 0, Ingame = 1 };

// One sub-level of a stat entry: the stat's value once it is the highest bought (not an
// increment), and the gold it costs.
struct AbilityTreePricing {
    float Amount = 0;
    int Price = 0;
};

// A percentage boost a custom entry lays over the bought stat entries.
struct AbilityUpgradeStats {
    CharacterStats AbilityStats = CharacterStats::MaxHealth;
    bool IsPercent = false;
    float Amount = 0;
};

// One entry of the tree.
struct AbilityTreeData {
    int AbilityId = 0;
    int AbilityCost = 0;
    std::vector<int> AbilityLockId;
    std::string AbilityName;
    std::string AbilityDesc;
    std::string AbilityIcon;
    std::string AbilityInactiveIcon;
    std::string AbilityBackground;
    std::string AbilityInactiveBackground;
    std::string AbilitySubActive;
    std::string AbilitySubInactive;
    // Qualified: the member takes the type's own name.
    TowerDefense::AbilityType AbilityType = TowerDefense::AbilityType::Stats;
    CharacterStats AbilityStats = CharacterStats::MaxHealth;
    std::vector<AbilityTreePricing> ModifyAmountAndPrice;
    bool IsPercent = false;
    engine::content::TemplateRef CustomAbility;

    int SubLevels() const { return static_cast<int>(ModifyAmountAndPrice.size()); }
};

// One group (column) of entries.
struct AbilityTree {
    std::vector<AbilityTreeData> Abilities;
};

struct AbilityTreeDataList {
    std::vector<AbilityTree> AbilityTreeDatas;

    const AbilityTreeData* Find(int abilityId) const;
};

}  // namespace Quarlow::TowerDefense
