#pragma once

#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"

#include "battle/MonsterData.h"
#include "core/LevelInfo.h"
#include "core/StageData.h"
#include "core/StatsContent.h"
#include "engine/content/Schema.h"
#include "match/LevelData.h"
#include "match/MonsterSpawner.h"
#include "match/SubSpawner.h"
#include "match/WaveMonsterData.h"

// How the match's records are authored. Asset files name them by these type names:
// "MonsterData", "MonsterDataList", "LevelData", "StageData"; and the scene components
// "MonsterSpawner" and "SubSpawner".

namespace Quarlow::TowerDefense {

void Describe(engine::content::Schema<MonsterData>& s);
void Describe(engine::content::Schema<MonsterDataList>& s);
void Describe(engine::content::Schema<WaveMonsterData>& s);
void Describe(engine::content::Schema<LevelData>& s);
void Describe(engine::content::Schema<LevelInfo>& s);
void Describe(engine::content::Schema<StageInfo>& s);
void Describe(engine::content::Schema<StageData>& s);
void Describe(engine::content::Schema<MonsterSpawner>& s);
void Describe(engine::content::Schema<SubSpawner>& s);

// The data check's rule for the scenes a match is built from: a content folder without them
// loads cleanly but cannot play.
std::vector<engine::content::Problem> CheckMatchScenes(const engine::content::ContentDatabase& db);

// Registers the match's asset and component types with the content loader; safe to repeat.
void RegisterMatchContent();

}  // namespace Quarlow::TowerDefense
