#include "ui/RewardPopup.h"

#include "core/GameData.h"
#include "engine/content/Schema.h"
#include "ui/LevelRewardUI.h"

namespace Quarlow::UI {

void RewardPopup::Describe(engine::content::Schema<RewardPopup>& s) {
    s.Field("levelReward", &RewardPopup::levelReward);
    s.Field("rewardTransform", &RewardPopup::rewardTransform);
}

void RewardPopup::Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards) {
    LevelRewardUI::FillRows(rewardTransform.Get(), levelReward, levelRewards, gameObject()->name());
    // The open main menu redraws its currencies; elsewhere there is nothing to redraw.
    if (auto* data = TowerDefense::GameData::Instance.Get())
        if (TowerDefense::EnergyDisplay* menu = data->mainMenuDisplay.Get())
            menu->RefreshResources();
}

}  // namespace Quarlow::UI
