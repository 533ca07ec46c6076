#pragma once

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/ShopEntryUI.h"

namespace Quarlow::UI {

// One entry of the shop: the currency's icon and amount and the one buy button of its price.
class ShopItemUI : public ShopEntryUI {
public:
    engine::WeakRef<engine::Image> itemImage;
    engine::WeakRef<engine::Text> itemAmount;
    engine::WeakRef<engine::GameObject> purchaseFreeObject;
    engine::WeakRef<engine::GameObject> purchaseAdObject;
    engine::WeakRef<engine::GameObject> purchaseGemObject;
    engine::WeakRef<engine::Text> purchaseAdText;
    engine::WeakRef<engine::Text> gemPrice;

    void Awake() override;
    void Initialzation(ItemType itemType, const ShopItemPriceData& data);

protected:
    ShopRules::Place place() const override { return ShopRules::Place::Shop; }
    // A free entry shares the ad offer's limit, so its button follows it too.
    engine::GameObject* AdButtonObject() const override {
        return itemData.priceType == PriceType::Free ? purchaseFreeObject.Get()
                                                     : purchaseAdObject.Get();
    }
    engine::Text* AdText() const override {
        return itemData.priceType == PriceType::AdFree ? purchaseAdText.Get() : nullptr;
    }
};

}  // namespace Quarlow::UI
