/*
 * Wires the buttons of the match-end popup to the match controller and fills its reward rows.
 * Awake adds the click listeners and notes each one in bindings_, which OnDestroy walks to remove
 * them again. The ad button runs WatchAd, which hands the request on to the gold UI. The
 * controllers are looked up at the moment of the click, so a click does nothing while there is
 * none.
 */
#include "ui/ResultPopup.h"

#include "engine/content/Schema.h"
#include "match/GameManager.h"
#include "ui/IngameGoldUI.h"
#include "ui/LevelRewardUI.h"

namespace Quarlow::UI {

void ResultPopup::Describe(engine::content::Schema<ResultPopup>& s) {
    s.Field("rewardsTransform", &ResultPopup::rewardsTransform);
    s.Field("rewardObject", &ResultPopup::rewardObject);
    s.Field("adButtonObject", &ResultPopup::adButtonObject);
    s.Field("nextLevelButton", &ResultPopup::nextLevelButton);
    s.Field("restartButton", &ResultPopup::restartButton);
    s.Field("mainMenuButton", &ResultPopup::mainMenuButton);
}

void ResultPopup::Bind(const engine::WeakRef<engine::Button>& button,
                       std::function<void()> action) {
    // An unset button is skipped, so bindings_ holds just the listeners that were really added.
    if (engine::Button* b = button.Get())
        bindings_.push_back({button, b->onClick.AddListener(action)});
}

void ResultPopup::Awake() {
    using TowerDefense::GameManager;
    Bind(nextLevelButton, [] {
        if (GameManager* manager = GameManager::Instance.Get()) manager->NextLevel();
    });
    Bind(restartButton, [] {
        if (GameManager* manager = GameManager::Instance.Get()) manager->RestartScene();
    });
    Bind(mainMenuButton, [] {
        if (GameManager* manager = GameManager::Instance.Get()) manager->OpenMainMenuScene();
    });
    // The ad button is referenced as an object because DisableAdButton hides the object; its
    // Button has to be fetched from it first. This listener captures the popup itself, so it must
    // not outlive it.
    if (engine::GameObject* ad = adButtonObject.Get())
        if (engine::Button* button = ad->GetComponent<engine::Button>())
            Bind(engine::WeakRef<engine::Button>(button), [this] { WatchAd(); });
}

void ResultPopup::OnDestroy() {
    // A button may be gone before the popup is; its weak reference then gives null and nothing is
    // left to remove.
    for (const Binding& binding : bindings_)
        if (engine::Button* button = binding.button.Get())
            button->onClick.RemoveListener(binding.listener);
    bindings_.clear();
}

void ResultPopup::Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards) {
    LevelRewardUI::FillRows(rewardsTransform.Get(), rewardObject, levelRewards,
                            gameObject()->name());
}

void ResultPopup::DisableAdButton() {
    engine::GameObject* ad = adButtonObject.Get();
    if (!ad) return;
    // Hidden before the row is arranged, so that its place can be closed up.
    ad->SetActive(false);
    // The remaining buttons close up now, not at the next layout pass.
    if (engine::GameObject* row = ad->parent())
        if (auto* layout = row->GetComponent<engine::LayoutGroup>()) layout->Arrange();
}

void ResultPopup::WatchAd() {
    if (IngameGoldUI* gold = IngameGoldUI::Instance.Get()) gold->DoubleRewardAdWatch();
}

int ResultPopup::RewardRowCount() const {
    const engine::GameObject* rows = rewardsTransform.Get();
    return rows ? static_cast<int>(rows->GetComponentsInChildren<LevelRewardUI>(true).size()) : 0;
}

}  // namespace Quarlow::UI
