/*
 * Fills one shop entry with its currency, amount and price, and shows the one button that matches
 * its price type. Buying and the daily countdown run in ShopEntryUI, which reads the type and
 * itemData stored here.
 */
#include "ui/ShopItemUI.h"

#include <string>

#include "progress/SpriteDataManager.h"

namespace Quarlow::UI {

void ShopItemUI::Awake() {
    Bind(purchaseFreeObject.Get());
    Bind(purchaseAdObject.Get());
    Bind(purchaseGemObject.Get());
}

void ShopItemUI::Initialzation(ItemType itemType, const ShopItemPriceData& data) {
    type = itemType;
    itemData = data;
    // Only the non-gem branch below works this out anew, so a gem entry has to start without a
    // countdown.
    isAdCountdown = false;
    if (engine::Image* image = itemImage.Get())
        if (const SpriteDataManager* sprites = SpriteDataManager::Instance.Get())
            image->sprite = sprites->GetItemSprite(itemType);
    if (engine::Text* text = itemAmount.Get()) text->text = "x" + std::to_string(data.itemAmount);
    SetShown(purchaseFreeObject.Get(), data.priceType == PriceType::Free);
    SetShown(purchaseAdObject.Get(), data.priceType == PriceType::AdFree);
    SetShown(purchaseGemObject.Get(), data.priceType == PriceType::Gem);
    if (data.priceType == PriceType::Gem) {
        if (engine::Text* text = gemPrice.Get())
            text->text = "x" + ShopRules::PriceText(data.price);
    } else {
        ShowAdOffer();
    }
}

}  // namespace Quarlow::UI
