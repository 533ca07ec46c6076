#pragma once

#include <string>
#include <vector>

#include "core/GameMode.h"
#include "engine/content/Problem.h"

namespace engine::content {
class ContentDatabase;
}

namespace Quarlow::TowerDefense {

class StageData;

// Which backdrop a match is drawn over. Each campaign stage names its own; the last level of a
// stage is its boss level and gets the darker sky; the tutorial plays in the first stage; endless
// has a backdrop of its own.
struct BackdropChoice {
    std::string name;
    bool boss = false;
    bool operator==(const BackdropChoice&) const = default;
};

inline constexpr const char* ENDLESS_BACKDROP = "endless";

BackdropChoice ChooseBackdrop(const StageData* campaign, GameMode mode, int stage, int level,
                              bool tutorial);

// Every stage names a backdrop that is there under <root>/art/backdrops and well formed, and so is
// the endless one; every backdrop file reads cleanly.
std::vector<engine::content::Problem> CheckStageBackdrops(
    const std::string& root, const engine::content::ContentDatabase& db);

}  // namespace Quarlow::TowerDefense
