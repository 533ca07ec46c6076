#pragma once

#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// The short notice of whether endless mode is open; it hides itself 3 s later.
class EndlessModeLockedPopup : public BasePopup {
public:
    static constexpr float SHOW_SECONDS = 3;

    engine::WeakRef<engine::Text> lockText;
    engine::WeakRef<engine::Text> reqText;

    void OnEnable() override;
    void ClosePopup();
};

}  // namespace Quarlow::UI
