/*
 * Shows and hides a popup by switching its object, whose active flag is the only open state kept
 * here.
 */
#include "ui/BasePopup.h"

#include "engine/GameObject.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

bool BasePopup::IsOpen() const {
    return gameObject()->activeSelf();
}

void BasePopup::Open() {
    gameObject()->SetActive(true);
}

void BasePopup::Close() {
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::UI

namespace Quarlow::UI {

void BasePopup::CloseAlone() {
    // Closing first keeps this popup out of the search below. An EndlessMode entry does not count
    // as left on show.
    Close();
    PopupManager* popups = PopupManager::Instance.Get();
    if (!popups) return;
    for (const PopupObjectData& entry : popups->popupList)
        if (entry.Popup != PopupType::EndlessMode && entry.PopupObject &&
            entry.PopupObject->activeSelf())
            return;
    popups->CloseAllPopup();
}

}  // namespace Quarlow::UI
