#pragma once

#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// Asks before the settings' Restart throws the match away. Its restart button starts the match
// again as the settings' restart did, spending no energy; going back is an authored PopupButton.
class RestartConfirmPopup : public BasePopup {
public:
    engine::WeakRef<engine::Button> restartButton;

    void Awake() override;
    void OnDestroy() override;
    void RestartScene();

private:
    int binding_ = -1;
};

}  // namespace Quarlow::UI
