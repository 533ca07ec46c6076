#pragma once

namespace Quarlow::TowerDefense {

class LevelData;

// One campaign level: authored in a stage's level list, and, as a copy, the player's progress
// record of that level. Progress records are matched to authored ones by LevelId.
struct LevelInfo {
    // The authored level to play; never read back from a loaded progress record.
    LevelData* Level = nullptr;
    int LevelId = 0;
    bool IsUnlocked = false;
    bool IsCleared = false;
    bool IsClearFullHP = false;
    bool IsClearFast = false;

    bool operator==(const LevelInfo&) const = default;

    // "Win", "Full HP" and "Win fast", one star each.
    int StarCount() const {
        return static_cast<int>(IsCleared) + static_cast<int>(IsClearFullHP) +
               static_cast<int>(IsClearFast);
    }
};

}  // namespace Quarlow::TowerDefense
