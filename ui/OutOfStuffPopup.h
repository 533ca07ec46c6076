#pragma once

#include <vector>

#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"
#include "ui/PopupDataReceivers.h"
#include "ui/ShopData.h"

namespace Quarlow::UI {

class OutOfStuffItem;

// Offers the entries of the one currency the player lacks.
class OutOfStuffPopup : public BasePopup, public IOutOfStuffPopup {
public:
    const ShopData* shopData = nullptr;
    std::vector<engine::WeakRef<OutOfStuffItem>> outOfStuffItems;
    engine::WeakRef<engine::Text> popupTitle;
    // Hides just this popup: what is under it, the layer and the pause stay.
    engine::WeakRef<engine::Button> closeButton;

    void Awake() override;
    void OnDestroy() override;

    void Initialization(ItemType missingType) override;
    void CloseThisPopup();

private:
    int closeListener_ = 0;
};

}  // namespace Quarlow::UI
