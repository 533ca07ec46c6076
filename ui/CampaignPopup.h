#pragma once

#include <vector>

#include "core/LevelInfo.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::TowerDefense {
class StageData;
}

namespace Quarlow::UI {

class CampaignLevelItem;
class CampaignStarCondion;

// The level selection: a page of level buttons per stage, the selected level's star conditions,
// stage paging, and the play button that spends the match's energy.
class CampaignPopup : public BasePopup {
public:
    std::vector<engine::WeakRef<CampaignLevelItem>> campaignLevelItems;
    engine::WeakRef<engine::Text> stageText;
    engine::WeakRef<engine::Text> levelText;
    engine::WeakRef<engine::Image> stageImage;
    std::vector<engine::WeakRef<CampaignStarCondion>> campaignStarItems;
    engine::WeakRef<CampaignLevelItem> currentSelected;
    engine::WeakRef<engine::Button> previousButton;
    engine::WeakRef<engine::Button> nextButton;
    int currentSelectedStage = 0;
    engine::WeakRef<engine::GameObject> loadingScene;
    engine::WeakRef<engine::Button> playButton;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void PlaySelectedLevel();
    void DisplayPreviousStage();
    void DisplayNextStage();
    void DisplayLevelInfo(CampaignLevelItem* campaignLevelItem, int level,
                          const TowerDefense::LevelInfo& levelInfo);
    void UpdatePopupUI();
    void UpdateDirectionButton();

private:
    TowerDefense::StageData* Campaign() const;
    // The record a slot shows: the player's own, or the authored one with its lock derived.
    TowerDefense::LevelInfo SlotRecord(const TowerDefense::StageData& campaign, int stage,
                                       int slot) const;
    void ShowPlayable();
    std::vector<std::pair<engine::WeakRef<engine::Button>, int>> bindings_;
};

}  // namespace Quarlow::UI
