/*
 * Turns one shop price entry into an offer with icon, amount and either an ad button or a gem
 * price. Initialization may run again on the same slot, so it overwrites the state of the previous
 * offer.
 */
#include "ui/OutOfStuffItem.h"

#include <string>

#include "progress/SpriteDataManager.h"

namespace Quarlow::UI {

void OutOfStuffItem::Awake() {
    Bind(adBuyObject.Get());
    Bind(gemBuyObject.Get());
}

void OutOfStuffItem::Initialization(const ShopItemPriceData& shopItemPriceData, ItemType itemType) {
    type = itemType;
    itemData = shopItemPriceData;
    // Cleared before the price type is looked at; otherwise a slot that held an ad offer would
    // still count as one under a gem entry.
    isAdCountdown = false;
    isAdButton = false;
    if (engine::Image* image = itemIcon.Get())
        if (const SpriteDataManager* sprites = SpriteDataManager::Instance.Get())
            image->sprite = sprites->GetItemSprite(itemType);
    if (engine::Text* text = itemAmountText.Get())
        text->text = "x" + std::to_string(shopItemPriceData.itemAmount);
    // Both are set every time: AdFree shows only the first, Gem only the second, Free neither.
    SetShown(adBuyObject.Get(), shopItemPriceData.priceType == PriceType::AdFree);
    SetShown(gemBuyObject.Get(), shopItemPriceData.priceType == PriceType::Gem);
    switch (shopItemPriceData.priceType) {
        case PriceType::Gem:
            if (engine::Text* text = gemBuyText.Get())
                text->text = ShopRules::PriceText(shopItemPriceData.price);
            break;
        case PriceType::AdFree:
            isAdButton = true;
            ShowAdOffer();
            break;
        case PriceType::Free:
            // Only the shop offers free entries.
            break;
    }
}

}  // namespace Quarlow::UI
