/*
 * Fills a popup with one set of rewards and closes it from its own button. Initialization builds
 * the rows first and then lets an open main menu redraw its currencies, while Awake and OnDestroy
 * add and remove the close listener.
 */
#include "ui/RewardPopup.h"

#include "core/GameData.h"
#include "engine/content/Schema.h"
#include "ui/LevelRewardUI.h"

namespace Quarlow::UI {

void RewardPopup::Describe(engine::content::Schema<RewardPopup>& s) {
    s.Field("levelReward", &RewardPopup::levelReward);
    s.Field("rewardTransform", &RewardPopup::rewardTransform);
    s.Field("closeButton", &RewardPopup::closeButton);
}

void RewardPopup::Awake() {
    if (engine::Button* button = closeButton.Get())
        closeListener_ = button->onClick.AddListener([this] { CloseAlone(); });
}

void RewardPopup::OnDestroy() {
    if (engine::Button* button = closeButton.Get()) button->onClick.RemoveListener(closeListener_);
}

void RewardPopup::Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards) {
    // The rows are built straight from the passed list; the popup keeps no copy of it.
    LevelRewardUI::FillRows(rewardTransform.Get(), levelReward, levelRewards, gameObject()->name());
    // The open main menu redraws its currencies; elsewhere there is nothing to redraw.
    if (auto* data = TowerDefense::GameData::Instance.Get())
        if (TowerDefense::EnergyDisplay* menu = data->mainMenuDisplay.Get())
            menu->RefreshResources();
}

}  // namespace Quarlow::UI
