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
};

}  // namespace Quarlow::TowerDefense
