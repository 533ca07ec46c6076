#pragma once

#include "engine/Behaviour.h"

namespace Quarlow::UI {

// An authored binding on a button object: opens the popup with this number through the scene's
// PopupManager (OpenPopupInt), or closes every popup when the number is negative.
class PopupButton : public engine::Behaviour {
public:
    static constexpr int CLOSE_ALL = -1;

    int popupNumber = CLOSE_ALL;

    void Awake() override;
    void OnDestroy() override;
    void Press();

private:
    int listener_ = 0;
};

}  // namespace Quarlow::UI
