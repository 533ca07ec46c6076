#pragma once

#include <string>

#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// The update offer: its button sends the player to the download page and closes the game.
class NewVersionPopup : public BasePopup {
public:
    engine::WeakRef<engine::Text> versionText;
    engine::WeakRef<engine::Button> updateButton;

    void Awake() override;
    void OnDestroy() override;
    void OpenMarket();

    // The build's download page, else the store page of the application.
    static std::string MarketAddress();

private:
    int binding_ = -1;
};

}  // namespace Quarlow::UI
