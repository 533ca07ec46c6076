#pragma once

#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"

namespace Quarlow::TowerDefense {

// The data check's rule over the campaign as a whole, which no single record can see: every stage
// but the last holds ten levels, level ids count from 1 in play order and agree with their
// levels, the first level is open to a new player, every numbered level is listed by a stage, a
// plan's times fit the level (the boss comes after the start, no entry stops before it starts or
// starts after the level's end), and no two monster kinds share an id.
std::vector<engine::content::Problem> CheckCampaign(const engine::content::ContentDatabase& db);

}  // namespace Quarlow::TowerDefense
