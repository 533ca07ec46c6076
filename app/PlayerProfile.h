#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/AbilityTreeUpgraded.h"

class PlayerResources;

namespace Quarlow::TowerDefense {
struct AbilityTreeDataList;
}

namespace brindle_app {

// The part of a player that headless matches play with: the ability-tree entries owned, and
// optionally the gold and tower skin. Read from data/profiles/NAME.json or from a file.
struct PlayerProfile {
    std::string name;
    std::vector<Quarlow::TowerDefense::AbilityTreeUpgraded> AbilityUpgraded;
    std::optional<int> Gold;
    std::optional<std::string> TowerSkin;
    // The campaign levels this player is the one to meet ("11-20"), for sweeps that play each
    // level as the player who reaches it; empty when the profile is not on that ladder.
    std::string Levels;

    // A name without a slash or ".json" is data/profiles/NAME.json under `dataDir`; anything
    // else is a file path. Empty with `error` when it cannot be read or says something wrong.
    static std::optional<PlayerProfile> Load(const std::string& nameOrFile,
                                             const std::string& dataDir, std::string& error);
    static std::optional<PlayerProfile> Parse(const std::string& text, const std::string& where,
                                              std::string& error);

    // Every entry names an entry of the tree, once, within its sub-levels. Empty, else why not.
    std::string CheckAgainst(const Quarlow::TowerDefense::AbilityTreeDataList* tree) const;
    void ApplyTo(PlayerResources& player) const;

    // What a player's record holds of a profile: the match a window player starts, as a replay
    // keeps it.
    static PlayerProfile From(const PlayerResources& player);
    // One JSON object that Parse reads back to the same profile.
    std::string ToJson() const;
};

}  // namespace brindle_app
