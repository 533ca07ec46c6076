/*
 * Specialises the general shop entry for the out-of-stuff popup: the overrides tell the base class
 * which place it sells from, which widgets carry the ad offer and whether a countdown applies.
 */
#pragma once

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/ShopEntryUI.h"

namespace Quarlow::UI {

// One entry slot of the out-of-stuff popup.
class OutOfStuffItem : public ShopEntryUI {
public:
    engine::WeakRef<engine::Image> itemIcon;
    engine::WeakRef<engine::Text> itemAmountText;
    engine::WeakRef<engine::Text> adTimerText;
    engine::WeakRef<engine::GameObject> adBuyObject;
    engine::WeakRef<engine::Text> gemBuyText;
    engine::WeakRef<engine::GameObject> gemBuyObject;
    // True only while the slot holds an AdFree entry; each Initialization sets it anew.
    bool isAdButton = false;

    void Awake() override;
    void Initialization(const ShopItemPriceData& shopItemPriceData, ItemType itemType);

protected:
    ShopRules::Place place() const override { return ShopRules::Place::OutOfStuff; }
    engine::GameObject* AdButtonObject() const override { return adBuyObject.Get(); }
    engine::Text* AdText() const override { return adTimerText.Get(); }
    // Both flags are needed, so a slot without an ad offer never counts.
    bool Counting() const override { return isAdCountdown && isAdButton; }
};

}  // namespace Quarlow::UI
