#include "ui/PopupManager.h"

#include <algorithm>

#include "core/GameData.h"
#include "engine/Time.h"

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
    if (Instance.Get() == this) Instance.Reset();
}

engine::GameObject* PopupManager::FindPopup(PopupType popupType) const {
    for (const PopupObjectData& entry : popupList)
        if (entry.Popup == popupType) return entry.PopupObject.Get();
    return nullptr;
}

bool PopupManager::IsPopupShown(PopupType popupType) const {
    engine::GameObject* obj = FindPopup(popupType);
    return obj && obj->activeSelf();
}

void PopupManager::Pause() {
    engine::Time::SetTimeScale(0);
}

void PopupManager::ShowLayer(bool shown) {
    if (engine::GameObject* layer = popupObject.Get()) layer->SetActive(shown);
}

void PopupManager::OpenPopupEnum(PopupType popupType, bool closeAllPopup) {
    if (closeAllPopup) CloseAllPopup();
    auto it = std::find_if(popupList.begin(), popupList.end(),
                           [popupType](const PopupObjectData& e) { return e.Popup == popupType; });
    if (it == popupList.end()) return;
    Pause();
    ShowLayer(true);
    if (engine::GameObject* obj = it->PopupObject.Get()) obj->SetActive(true);
}

void PopupManager::OpenPopupInt(int popupNumber) {
    CloseAllPopup();
    Pause();
    ShowLayer(true);
    for (const PopupObjectData& entry : popupList) {
        if (static_cast<int>(entry.Popup) != popupNumber) continue;
        if (engine::GameObject* obj = entry.PopupObject.Get()) obj->SetActive(true);
        return;
    }
}

void PopupManager::CloseAllPopup() {
    if (auto* data = TowerDefense::GameData::Instance.Get()) {
        data->UpdateGameSpeed();
    } else {
        // Without the game-wide state the player's speed is the default x1.
        engine::Time::SetTimeScale(1);
    }
    ShowLayer(false);
    for (const PopupObjectData& entry : popupList)
        if (entry.CanBeClosed)
            if (engine::GameObject* obj = entry.PopupObject.Get()) obj->SetActive(false);
}

template <class I>
I* PopupManager::FindReceiver() const {
    for (const PopupObjectData& entry : popupList)
        if (engine::GameObject* obj = entry.PopupObject.Get())
            if (I* found = obj->GetComponentInChildren<I>(true)) return found;
    return nullptr;
}

void PopupManager::OpenOutOfStuffPopup(ItemType missingItem, bool closeAllPopup) {
    if (!outOfStuffPopup) outOfStuffPopup = FindReceiver<IOutOfStuffPopup>();
    if (IOutOfStuffPopup* popup = outOfStuffPopup.Get()) popup->Initialization(missingItem);
    OpenPopupEnum(PopupType::OutOfStuff, closeAllPopup);
}

void PopupManager::OpenRewardPopup(const std::vector<TowerDefense::LevelReward>& levelRewards) {
    if (!rewardPopup) rewardPopup = FindReceiver<IRewardPopup>();
    if (IRewardPopup* popup = rewardPopup.Get()) popup->Initialization(levelRewards);
    OpenPopupEnum(PopupType::ItemGained, true);
}

void PopupManager::OpenEndLessPopup() {
    CloseAllPopup();
    if (engine::GameObject* obj = FindPopup(PopupType::EndlessMode)) obj->SetActive(true);
}

}  // namespace Quarlow::UI
