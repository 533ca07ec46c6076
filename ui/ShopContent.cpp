/*
 * Maps content names to the members of the shop's catalogue and widgets, and sets the limits on
 * catalogue data. A ShopData asset nests rows, and each row nests priced entries, so three
 * Describe overloads together cover one catalogue. ShopPopup and OutOfStuffPopup both refer to
 * such an asset through shopData. ShopPopup hands each entry to a ShopItemUI, whose BuyItem passes
 * the amount on as it stands, so the limits have to hold here.
 */
#include "ui/ShopContent.h"

#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "progress/SpriteDataManager.h"
#include "ui/HouseAd.h"
#include "ui/ItemGainedPopup.h"
#include "ui/OutOfStuffItem.h"
#include "ui/OutOfStuffPopup.h"
#include "ui/ShopData.h"
#include "ui/ShopItemUI.h"
#include "ui/ShopPopup.h"

namespace Quarlow::UI {

using engine::content::Schema;

// Described with the other popups.
void Describe(Schema<BasePopup>& s);

void Describe(Schema<ShopItemPriceData>& s) {
    // BuyItem ends the analytics event of a gem purchase with this id, so an empty one would leave
    // the event without the entry's name.
    s.Field("iapId", &ShopItemPriceData::iapId).NonEmpty();
    // A negative amount would take the currency, a negative price would give gems.
    s.Field("itemAmount", &ShopItemPriceData::itemAmount).Min(0);
    // An entry without a type would otherwise keep the struct's defaults, Gem at price 0.
    s.Field("priceType", &ShopItemPriceData::priceType).Required();
    s.Field("price", &ShopItemPriceData::price).Min(0);
}

void Describe(Schema<ShopItemData>& s) {
    s.Field("itemType", &ShopItemData::itemType).Required();
    s.Field("itemPrices", &ShopItemData::itemPrices).NonEmpty();
}

void Describe(Schema<ShopData>& s) {
    // Two rows of one currency are not ruled out: ShopPopup would draw both, while RowOf returns
    // only the first.
    s.Field("itemDatas", &ShopData::itemDatas).NonEmpty();
}

void Describe(Schema<ShopPopup>& s) {
    s.Field("scrollRect", &ShopPopup::scrollRect);
    // ShopPopup::DisplayItem builds nothing unless the catalogue, the holder and both templates
    // are set, hence the four Required marks; the scroll list and the gem text can be missing.
    s.Field("shopData", &ShopPopup::shopData).Required();
    s.Field("gemText", &ShopPopup::gemText);
    s.Field("contentTransform", &ShopPopup::contentTransform).Required();
    s.Field("itemPackObject", &ShopPopup::itemPackObject).Required();
    s.Field("itemObject", &ShopPopup::itemObject).Required();
    s.Field("isForceUpdateCanvas", &ShopPopup::isForceUpdateCanvas);
}

// Every reference is optional because ShopItemUI tests each before use; an entry without the
// button object for its price type is shown with nothing to press.
void Describe(Schema<ShopItemUI>& s) {
    s.Field("itemImage", &ShopItemUI::itemImage);
    s.Field("itemAmount", &ShopItemUI::itemAmount);
    s.Field("purchaseFreeObject", &ShopItemUI::purchaseFreeObject);
    s.Field("purchaseAdObject", &ShopItemUI::purchaseAdObject);
    s.Field("purchaseGemObject", &ShopItemUI::purchaseGemObject);
    s.Field("purchaseAdText", &ShopItemUI::purchaseAdText);
    s.Field("gemPrice", &ShopItemUI::gemPrice);
}

void Describe(Schema<OutOfStuffPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("shopData", &OutOfStuffPopup::shopData).Required();
    s.Field("outOfStuffItems", &OutOfStuffPopup::outOfStuffItems).NonEmpty();
    s.Field("popupTitle", &OutOfStuffPopup::popupTitle);
    s.Field("closeButton", &OutOfStuffPopup::closeButton);
}

void Describe(Schema<OutOfStuffItem>& s) {
    s.Field("itemIcon", &OutOfStuffItem::itemIcon);
    s.Field("itemAmountText", &OutOfStuffItem::itemAmountText);
    s.Field("adTimerText", &OutOfStuffItem::adTimerText);
    s.Field("adBuyObject", &OutOfStuffItem::adBuyObject);
    s.Field("gemBuyText", &OutOfStuffItem::gemBuyText);
    s.Field("gemBuyObject", &OutOfStuffItem::gemBuyObject);
}

void Describe(Schema<ItemGainedPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("rewardTransformParent", &ItemGainedPopup::rewardTransformParent);
    s.Field("rewardObject", &ItemGainedPopup::rewardObject);
}

void Describe(Schema<ItemGainedUI>& s) {
    s.Field("rewardText", &ItemGainedUI::rewardText);
    s.Field("rewardImage", &ItemGainedUI::rewardImage);
}

void Describe(Schema<SpriteDataManager>& s) {
    // Shop entries take their icons from this component through GetItemSprite, so no picture may
    // be left blank.
    s.Field("gemSprite", &SpriteDataManager::gemSprite).NonEmpty().Picture();
    s.Field("coinSprite", &SpriteDataManager::coinSprite).NonEmpty().Picture();
    s.Field("energySprite", &SpriteDataManager::energySprite).NonEmpty().Picture();
}

void Describe(Schema<HouseAdPanel>& s) {
    s.Field("countdownText", &HouseAdPanel::countdownText);
    s.Field("closeButton", &HouseAdPanel::closeButton).Required();
    s.Field("closeText", &HouseAdPanel::closeText);
    s.Field("seconds", &HouseAdPanel::seconds).Min(0);
}

// ShopData is a plain struct with no game object, so it goes to the asset registry; the rest are
// components. The row and entry structs are not registered, because they are only described as
// parts of a ShopData.
void RegisterShopContent() {
    using engine::content::AssetRegistry;
    using engine::content::ComponentRegistry;
    AssetRegistry::Register<ShopData>("ShopData");
    ComponentRegistry::Register<ShopPopup>("ShopPopup");
    ComponentRegistry::Register<ShopItemUI>("ShopItemUI");
    ComponentRegistry::Register<OutOfStuffPopup>("OutOfStuffPopup");
    ComponentRegistry::Register<OutOfStuffItem>("OutOfStuffItem");
    ComponentRegistry::Register<ItemGainedPopup>("ItemGainedPopup");
    ComponentRegistry::Register<ItemGainedUI>("ItemGainedUI");
    ComponentRegistry::Register<SpriteDataManager>("SpriteDataManager");
    ComponentRegistry::Register<HouseAdPanel>("HouseAdPanel");
}

}  // namespace Quarlow::UI
