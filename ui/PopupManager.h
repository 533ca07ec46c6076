#pragma once

#include <vector>

#include "battle/FightViews.h"
#include "core/ItemType.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "match/LevelReward.h"
#include "ui/PopupDataReceivers.h"
#include "ui/PopupType.h"

namespace Quarlow::UI {

// One registered popup of a scene.
struct PopupObjectData {
    PopupType Popup = PopupType::Lose;
    engine::WeakRef<engine::GameObject> PopupObject;
    // False: CloseAllPopup leaves this popup as it is.
    bool CanBeClosed = true;
};

// Shows and hides the popups of one scene. Opening pauses the game (time scale 0) and shows the
// shared popup layer; CloseAllPopup resumes at the player's speed. Several popups may be up at
// once; there is no stack. The level-up choice is the one exception to replacing: every choice
// asked for is shown, one after the other, until it is answered or closed on its own.
class PopupManager : public engine::Behaviour, public TowerDefense::MatchPopups {
public:
    static thread_local engine::WeakRef<PopupManager> Instance;

    // The popup layer: backdrop and container of the popups.
    engine::WeakRef<engine::GameObject> popupObject;
    std::vector<PopupObjectData> popupList;
    // Found among the registered popups when not set.
    engine::WeakRef<IRewardPopup> rewardPopup;
    engine::WeakRef<IOutOfStuffPopup> outOfStuffPopup;

    void Awake() override;
    void OnDestroy() override;

    void OpenPopupEnum(PopupType popupType, bool closeAllPopup);
    // For buttons that name the popup by number; always replaces what is open and pauses even
    // when no popup has that number.
    void OpenPopupInt(int popupNumber);
    void CloseAllPopup();
    void OpenOutOfStuffPopup(ItemType missingItem, bool closeAllPopup) override;
    void OpenLevelUpChoice() override { OpenPopupEnum(PopupType::WaveClear, true); }
    // Replaces what is open unless `closeAllPopup` is false (a purchase over the victory popup).
    void OpenRewardPopup(const std::vector<TowerDefense::LevelReward>& levelRewards,
                         bool closeAllPopup = true);
    // Neither pauses nor shows the layer: the notice hides itself on a game-time timer.
    void OpenEndLessPopup();

    // The popup object registered first under this type, or null.
    engine::GameObject* FindPopup(PopupType popupType) const;
    bool IsPopupShown(PopupType popupType) const;
    // Level-up choices still to show: asked for while one was on show, or put aside when another
    // popup replaced the one on show. CloseAllPopup shows the next of them.
    int WaitingChoices() const { return waitingChoices_; }

private:
    // CloseAllPopup without showing a waiting choice.
    void HideAll();
    // The choice on show, replaced by another popup, waits to be shown again with its offers.
    void SetAsideChoice();
    // Pauses, shows the layer and the popup; nothing at all when the type has no entry.
    void Show(PopupType popupType);
    void Pause();
    void ShowLayer(bool shown);
    template <class I>
    I* FindReceiver() const;

    int waitingChoices_ = 0;
};

}  // namespace Quarlow::UI
