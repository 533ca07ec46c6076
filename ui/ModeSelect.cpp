/*
 * Keeps the chosen game mode and the two mode tabs in step. A click on a tab goes through its lock
 * check to the shared ModeSelect, which tells both tabs whether they are selected; the selected
 * one writes its mode to GameData. A refused click opens a notice and leaves the earlier choice
 * alone.
 */
#include "ui/ModeSelect.h"

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

using TowerDefense::GameMode;

namespace {

// Compared strictly: level id 10 does not pass, 11 does.
constexpr int ENDLESS_UNLOCK_LEVEL_ID = 10;

}  // namespace

bool IsEndlessUnlocked() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    return player && (player->IsUnlockEndless || player->HighestLevelId > ENDLESS_UNLOCK_LEVEL_ID);
}

// The listener holds `this`, so OnDestroy has to remove it.
void ModeSelectTab::Awake() {
    if (engine::Button* button = modeButton.Get())
        listener_ = button->onClick.AddListener([this] { SelectMode(); });
}

void ModeSelectTab::OnDestroy() {
    if (engine::Button* button = modeButton.Get()) button->onClick.RemoveListener(listener_);
}

void ModeSelectTab::SelectMode() {
    // The notice says "Locked" until a campaign level above 10 is won; the choice stays.
    const PlayerResources* player = PlayerResources::Instance.Get();
    const bool locked =
        !player || !player->IsUnlockEndless || player->HighestLevelId <= ENDLESS_UNLOCK_LEVEL_ID;
    if (currentMode == GameMode::Endless && locked) {
        if (PopupManager* popups = PopupManager::Instance.Get()) popups->OpenEndLessPopup();
        return;
    }
    // Goes through the group, not straight to ModeSelected, so the other tab is switched off too.
    if (ModeSelect* select = modeSelect.Get()) select->SelectMode(currentMode);
}

void ModeSelectTab::ModeSelected(bool isSelect) {
    // Only the selected tab writes the mode; otherwise the tab updated last would overwrite it.
    if (isSelect)
        if (TowerDefense::GameData* data = TowerDefense::GameData::Instance.Get())
            data->SelectedMode = currentMode;
    if (engine::Image* image = modeImage.Get())
        image->sprite = isSelect ? activeSprite : inactiveSprite;
    if (engine::GameObject* play = modeGameObjectPlayButton.Get()) play->SetActive(isSelect);
}

// Also sets GameData's mode, replacing an earlier choice.
void ModeSelect::Start() {
    SelectMode(GameMode::Campaign);
}

void ModeSelect::SelectMode(GameMode selectedMode) {
    const bool endless = selectedMode == GameMode::Endless;
    if (ModeSelectTab* tab = campaignTab.Get()) tab->ModeSelected(!endless);
    if (ModeSelectTab* tab = endlessTab.Get()) tab->ModeSelected(endless);
}

}  // namespace Quarlow::UI
