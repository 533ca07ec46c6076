/*
 * Opens and closes the registered popups of a scene and keeps the pause and the shared layer in
 * step with them. Opening requests end in Show or in OpenPopupInt's own search, and closing goes
 * through HideAll, which also restores the game speed. The level-up choice is counted in
 * waitingChoices_ when it cannot be shown at once or is replaced, and CloseAllPopup works that
 * count off. Popups that need data are initialised before they are activated.
 */
#include "ui/PopupManager.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/Time.h"
#include "ui/WaveClearPopup.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<PopupManager> PopupManager::Instance;

void PopupManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    TowerDefense::MatchPopups::Current = this;
}

void PopupManager::OnDestroy() {
    // A duplicate that destroyed itself in Awake must not clear the registration of the first
    // manager.
    if (Instance.Get() == this) Instance.Reset();
}

engine::GameObject* PopupManager::FindPopup(PopupType popupType) const {
    for (const PopupObjectData& entry : popupList)
        if (entry.Popup == popupType) return entry.PopupObject.Get();
    return nullptr;
}

bool PopupManager::IsPopupShown(PopupType popupType) const {
    engine::GameObject* obj = FindPopup(popupType);
    // Reads the popup's own active flag, not whether the layer is visible.
    return obj && obj->activeSelf();
}

void PopupManager::Pause() {
    engine::Time::SetTimeScale(0);
}

void PopupManager::ShowLayer(bool shown) {
    if (engine::GameObject* layer = popupObject.Get()) layer->SetActive(shown);
}

void PopupManager::OpenPopupEnum(PopupType popupType, bool closeAllPopup) {
    // A second level-up while a choice is open would otherwise replace it and lose a pick.
    if (popupType == PopupType::WaveClear && IsPopupShown(PopupType::WaveClear)) {
        ++waitingChoices_;
        return;
    }
    if (closeAllPopup) {
        // Has to come before HideAll, which deactivates the choice and would leave nothing to
        // detect.
        SetAsideChoice();
        HideAll();
    }
    Show(popupType);
}

void PopupManager::Show(PopupType popupType) {
    auto it = std::find_if(popupList.begin(), popupList.end(),
                           [popupType](const PopupObjectData& e) { return e.Popup == popupType; });
    // Checked before pausing, or a type without an entry would stop the game with no popup to
    // close.
    if (it == popupList.end()) return;
    Pause();
    ShowLayer(true);
    if (engine::GameObject* obj = it->PopupObject.Get()) obj->SetActive(true);
}

void PopupManager::OpenPopupInt(int popupNumber) {
    if (popupNumber == static_cast<int>(PopupType::WaveClear) &&
        IsPopupShown(PopupType::WaveClear)) {
        ++waitingChoices_;
        return;
    }
    // The settings button (and Escape) during a level-up choice: the choice comes back after.
    SetAsideChoice();
    // HideAll restores the game speed and hides the layer, so the pause and the layer must follow
    // it.
    HideAll();
    Pause();
    ShowLayer(true);
    for (const PopupObjectData& entry : popupList) {
        if (static_cast<int>(entry.Popup) != popupNumber) continue;
        if (engine::GameObject* obj = entry.PopupObject.Get()) obj->SetActive(true);
        return;
    }
}

// Shows at most one waiting choice per call. With two waiting, the first call leaves 1 and the
// second 0, each showing a choice; the third just closes and lets the game run on.
void PopupManager::CloseAllPopup() {
    HideAll();
    if (waitingChoices_ <= 0) return;
    --waitingChoices_;
    Show(PopupType::WaveClear);
}

void PopupManager::HideAll() {
    if (auto* data = TowerDefense::GameData::Instance.Get()) {
        data->UpdateGameSpeed();
    } else {
        // Without the game-wide state the player's speed is the default x1.
        engine::Time::SetTimeScale(1);
    }
    ShowLayer(false);
    // Popups marked as not closable keep their active flag, although the layer has been hidden.
    for (const PopupObjectData& entry : popupList)
        if (entry.CanBeClosed)
            if (engine::GameObject* obj = entry.PopupObject.Get()) obj->SetActive(false);
}

void PopupManager::SetAsideChoice() {
    auto it = std::find_if(popupList.begin(), popupList.end(), [](const PopupObjectData& e) {
        return e.Popup == PopupType::WaveClear;
    });
    // HideAll leaves a choice that cannot be closed active, so counting it as waiting would show
    // it twice.
    if (it == popupList.end() || !it->CanBeClosed) return;
    engine::GameObject* choice = it->PopupObject.Get();
    if (!choice || !choice->activeSelf()) return;
    ++waitingChoices_;
    // Shown again first, with the same offers: a new draw would let the player reroll them.
    if (auto* popup = choice->GetComponent<WaveClearPopup>()) popup->KeepOffersForNextOpening();
}

// Goes through the popups in list order and returns the first component of type I. Passing true
// includes inactive objects, which matters because a popup is usually still hidden when its
// receiver is looked up.
template <class I>
I* PopupManager::FindReceiver() const {
    for (const PopupObjectData& entry : popupList)
        if (engine::GameObject* obj = entry.PopupObject.Get())
            if (I* found = obj->GetComponentInChildren<I>(true)) return found;
    return nullptr;
}

void PopupManager::OpenOutOfStuffPopup(ItemType missingItem, bool closeAllPopup) {
    // The search runs only while no receiver is set; its result is kept for later openings.
    if (!outOfStuffPopup) outOfStuffPopup = FindReceiver<IOutOfStuffPopup>();
    if (IOutOfStuffPopup* popup = outOfStuffPopup.Get()) popup->Initialization(missingItem);
    OpenPopupEnum(PopupType::OutOfStuff, closeAllPopup);
}

void PopupManager::OpenRewardPopup(const std::vector<TowerDefense::LevelReward>& levelRewards,
                                   bool closeAllPopup) {
    if (!rewardPopup) rewardPopup = FindReceiver<IRewardPopup>();
    // Filled in before the popup is activated, so the rewards are in place when it appears.
    if (IRewardPopup* popup = rewardPopup.Get()) popup->Initialization(levelRewards);
    OpenPopupEnum(PopupType::ItemGained, closeAllPopup);
}

void PopupManager::OpenEndLessPopup() {
    // If a choice is waiting, this call brings it up, and the endless notice is then activated as
    // well.
    CloseAllPopup();
    if (engine::GameObject* obj = FindPopup(PopupType::EndlessMode)) obj->SetActive(true);
}

}  // namespace Quarlow::UI
