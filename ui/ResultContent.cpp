/*
 * Registers the components behind the match results, from the win and lose popups to rewards,
 * statistics and the replay button, under the text names by which the engine's content registry
 * knows them.
 */
#include "ui/ResultContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "match/GameManager.h"
#include "ui/LevelRewardUI.h"
#include "ui/LosePopup.h"
#include "ui/MatchStatsPopup.h"
#include "ui/RewardPopup.h"
#include "ui/SaveReplayButton.h"
#include "ui/VictoryPopup.h"
#include "ui/VictoryStar.h"

namespace Quarlow::UI {

// Each name is given as text apart from its type, so renaming a class does not change the name it
// is registered under.
void RegisterResultContent() {
    engine::content::ComponentRegistry::Register<TowerDefense::GameManager>("GameManager");
    engine::content::ComponentRegistry::Register<VictoryPopup>("VictoryPopup");
    engine::content::ComponentRegistry::Register<LosePopup>("LosePopup");
    engine::content::ComponentRegistry::Register<RewardPopup>("RewardPopup");
    engine::content::ComponentRegistry::Register<LevelRewardUI>("LevelRewardUI");
    engine::content::ComponentRegistry::Register<VictoryStar>("VictoryStar");
    engine::content::ComponentRegistry::Register<MatchStatsPopup>("MatchStatsPopup");
    // The row and the button are components of their own and need their own entries beside the
    // popup's.
    engine::content::ComponentRegistry::Register<MatchStatsRow>("MatchStatsRow");
    engine::content::ComponentRegistry::Register<MatchStatsButton>("MatchStatsButton");
    engine::content::ComponentRegistry::Register<SaveReplayButton>("SaveReplayButton");
}

}  // namespace Quarlow::UI
