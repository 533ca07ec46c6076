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
};

}  // namespace Quarlow::UI
