/*
 * Passes clicks on its own object's button to the scene's PopupManager.
 */
#include "ui/PopupButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Widgets.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

void PopupButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { Press(); });
}

void PopupButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(listener_);
}

void PopupButton::Press() {
    // Looked up at every press instead of being kept; without a manager the press does nothing.
    PopupManager* popups = PopupManager::Instance.Get();
    if (!popups) return;
    // Every negative number closes, not just CLOSE_ALL, while 0 is a real popup (Lose).
    if (popupNumber < 0) {
        popups->CloseAllPopup();
    } else {
        popups->OpenPopupInt(popupNumber);
    }
}

}  // namespace Quarlow::UI
