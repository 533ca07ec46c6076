#include "ui/OutOfStuffPopup.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/OutOfStuffItem.h"

namespace Quarlow::UI {

namespace {

const char* ItemName(ItemType type) {
    switch (type) {
        case ItemType::gem:
            return "gem";
        case ItemType::gold:
            return "gold";
        case ItemType::energy:
            return "energy";
    }
    return "";
}

}  // namespace

void OutOfStuffPopup::Awake() {
    if (engine::Button* button = closeButton.Get())
        closeListener_ = button->onClick.AddListener([this] { CloseThisPopup(); });
}

void OutOfStuffPopup::OnDestroy() {
    if (engine::Button* button = closeButton.Get()) button->onClick.RemoveListener(closeListener_);
}

void OutOfStuffPopup::Initialization(ItemType missingType) {
    if (engine::Text* title = popupTitle.Get())
        title->text = std::string("Out of ") + ItemName(missingType);
    const ShopItemData* row = shopData ? shopData->RowOf(missingType) : nullptr;
    if (!row)
        engine::Log::Warning(std::string("The shop has no row of ") + ItemName(missingType) +
                             "; the out-of-stuff popup offers nothing");
    // A slot without an entry of its own is hidden rather than left with an old offer.
    for (std::size_t i = 0; i < outOfStuffItems.size(); ++i) {
        OutOfStuffItem* slot = outOfStuffItems[i].Get();
        if (!slot) continue;
        const bool filled = row && i < row->itemPrices.size();
        slot->gameObject()->SetActive(filled);
        if (filled) slot->Initialization(row->itemPrices[i], missingType);
    }
}

void OutOfStuffPopup::CloseThisPopup() {
    // Over the victory popup the layer and the pause stay for it.
    CloseAlone();
}

}  // namespace Quarlow::UI
