#pragma once

#include <vector>

#include "core/LevelInfo.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

class CampaignPopup;
class CampaignStarItem;

// One level button of a stage page: locked or its number, and its stars.
class CampaignLevelItem : public engine::Behaviour {
public:
    engine::WeakRef<engine::GameObject> lockObject;
    engine::WeakRef<engine::GameObject> levelTextObject;
    engine::WeakRef<engine::Text> levelText;
    engine::WeakRef<engine::Image> itemImage;
    std::vector<engine::WeakRef<CampaignStarItem>> campaignStar;
    // 1-based slot number in the stage.
    int currentLevel = 0;
    bool isUnlocked = false;
    engine::WeakRef<CampaignPopup> popup;
    TowerDefense::LevelInfo levelInfo;
    // The slot's own button.
    engine::WeakRef<engine::Button> levelButton;

    void Awake() override;
    void OnDestroy() override;

    void Initialization(int level, const TowerDefense::LevelInfo& info,
                        CampaignPopup* campaignPopup);
    // The level button; a locked slot ignores it.
    void SelectLevel();
    void DeselectLevel();
    int LitStars() const;

private:
    int listener_ = 0;
};

}  // namespace Quarlow::UI
