#pragma once

#include <utility>
#include <vector>

#include "core/ItemType.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/ShopData.h"
#include "ui/ShopRules.h"

namespace Quarlow::UI {

// What a shop entry and an out-of-stuff slot share: the buy buttons, the daily offer's
// countdown, and what taking the entry does.
class ShopEntryUI : public engine::Behaviour {
public:
    ItemType type = ItemType::gem;
    ShopItemPriceData itemData;
    bool isAdCountdown = false;

    void OnDestroy() override;
    void Update() override;

    void BuyItem();
    void DisplayGainedItem();
    // The ad button can be pressed now.
    bool AdPressable() const;

protected:
    virtual ShopRules::Place place() const = 0;
    virtual engine::GameObject* AdButtonObject() const = 0;
    virtual engine::Text* AdText() const = 0;
    virtual bool Counting() const { return isAdCountdown; }

    // The parts both entries show alike: the ad offer's state and its text.
    void ShowAdOffer();
    void Bind(engine::GameObject* buttonObject);
    static void SetShown(engine::GameObject* obj, bool shown);

private:
    // What the entry gives when its ad ran to the end, or its free button is pressed.
    static void TakeDailyOffer(ItemType type, const ShopItemPriceData& data,
                               ShopRules::Place place);
    void UpdateAdButton();

    std::vector<std::pair<engine::WeakRef<engine::Button>, int>> bindings_;
};

}  // namespace Quarlow::UI
