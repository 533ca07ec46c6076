#pragma once

#include <string>
#include <vector>

#include "core/LevelInfo.h"

namespace Quarlow::TowerDefense {

struct StageInfo {
    // Counted from 0; shown as "Stage " + (StageId + 1).
    int StageId = 0;
    std::string StageName;
    std::string StageImage;
    // The backdrop the stage's matches are drawn over (art/backdrops/<name>.json).
    std::string Backdrop;
    std::vector<LevelInfo> LevelsInStage;
};

// The campaign in play order.
class StageData {
public:
    static constexpr int LEVELS_PER_STAGE = 10;

    std::vector<StageInfo> StageInfos;

    // The authored record of (stage, level), or null when either index is out of range.
    LevelInfo* Find(int stage, int level);
};

}  // namespace Quarlow::TowerDefense
