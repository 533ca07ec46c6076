/*
 * Looks up a campaign level by stage and position in the nested lists.
 */
#include "core/StageData.h"

namespace Quarlow::TowerDefense {

LevelInfo* StageData::Find(int stage, int level) {
    if (stage < 0 || level < 0 || stage >= static_cast<int>(StageInfos.size())) return nullptr;
    auto& levels = StageInfos[static_cast<std::size_t>(stage)].LevelsInStage;
    if (level >= static_cast<int>(levels.size())) return nullptr;
    // The pointer refers into the vector, so resizing LevelsInStage can invalidate it.
    return &levels[static_cast<std::size_t>(level)];
}

}  // namespace Quarlow::TowerDefense
