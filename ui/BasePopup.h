#pragma once

#include "engine/Behaviour.h"

namespace Quarlow::UI {

// The root behaviour of a popup object. A popup is shown by switching its object on; concrete
// popups react in OnEnable / OnDisable. Open and Close touch only this popup: the pause and the
// popup layer belong to PopupManager.
class BasePopup : public engine::Behaviour {
public:
    bool IsOpen() const;
    void Open();
    // Hides just this popup (an out-of-stuff close button, a self-closing notice).
    void Close();
    // Hides this popup; when no other popup of the scene is left on show, the layer and the
    // pause go too, so that no empty paused layer is left with nothing to press.
    void CloseAlone();
};

}  // namespace Quarlow::UI
