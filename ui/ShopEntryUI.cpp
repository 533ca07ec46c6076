#include "ui/ShopEntryUI.h"

#include <memory>

#include "core/PlayerResources.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

void ShopEntryUI::OnDestroy() {
    for (auto& [button, id] : bindings_)
        if (engine::Button* b = button.Get()) b->onClick.RemoveListener(id);
    bindings_.clear();
}

void ShopEntryUI::Bind(engine::GameObject* buttonObject) {
    if (!buttonObject) return;
    for (const auto& [button, id] : bindings_)
        if (button.Get() && button->gameObject() == buttonObject) return;
    if (engine::Button* button = buttonObject->GetComponent<engine::Button>())
        bindings_.emplace_back(button, button->onClick.AddListener([this] { BuyItem(); }));
}

void ShopEntryUI::SetShown(engine::GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

bool ShopEntryUI::AdPressable() const {
    const PlayerResources* player = PlayerResources::Instance.Get();
    return player && !isAdCountdown && ShopRules::UnderDailyLimit(*player, type);
}

void ShopEntryUI::UpdateAdButton() {
    if (engine::GameObject* obj = AdButtonObject())
        if (engine::Button* button = obj->GetComponent<engine::Button>())
            button->interactable = AdPressable();
}

void ShopEntryUI::ShowAdOffer() {
    PlayerResources* player = PlayerResources::Instance.Get();
    isAdCountdown = player && ShopRules::CountdownOnShow(*player, type, WallClock::Now());
    if (engine::Text* text = AdText()) text->text = "Free";
    UpdateAdButton();
    Update();
}

void ShopEntryUI::Update() {
    // Another entry of the same currency may have used up the day's offer.
    if (!Counting()) {
        UpdateAdButton();
        return;
    }
    PlayerResources* player = PlayerResources::Instance.Get();
    const double left = player ? ShopRules::SecondsLeft(*player, type, WallClock::Now()) : -1;
    if (left < 0) {
        isAdCountdown = false;
        if (engine::Text* text = AdText()) text->text = "Free";
    } else if (engine::Text* text = AdText()) {
        text->text = ShopRules::CountdownText(left);
    }
    UpdateAdButton();
}

void ShopEntryUI::BuyItem() {
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return;
    switch (itemData.priceType) {
        case PriceType::Gem:
            if (ShopRules::PayWithGems(*player, itemData.price)) {
                // Price and item change together and reach the file before the popup shows: a
                // crash in between leaves either both or neither.
                PlayerResources::GivePlayerResources(type, itemData.itemAmount);
                ShopRules::SaveNow();
                if (const char* item = ShopRules::AnalyticsItem(type); *item)
                    Analytics::Sink().DesignEvent(
                        Analytics::Join({ShopRules::Group(place()), item, itemData.iapId}));
                DisplayGainedItem();
            } else if (PopupManager* popups = PopupManager::Instance.Get()) {
                popups->OpenOutOfStuffPopup(ItemType::gem, true);
            }
            break;
        case PriceType::AdFree: {
            if (!AdPressable()) break;
            // The ad may answer after this entry, its popup or its scene are gone, and a service
            // may report one reward twice: the claim pays once, and only the entry's own display
            // needs the entry.
            auto paid = std::make_shared<bool>(false);
            engine::WeakRef<ShopEntryUI> self(this);
            const ItemType kind = type;
            const ShopItemPriceData data = itemData;
            const ShopRules::Place where = place();
            RewardedAds::Current().Show(
                [paid, self, kind, data, where] {
                    if (*paid) return;
                    *paid = true;
                    TakeDailyOffer(kind, data, where);
                    if (ShopEntryUI* entry = self.Get()) {
                        entry->ShowAdOffer();
                        entry->DisplayGainedItem();
                    }
                    ShopRules::RefreshMenu();
                },
                {});
            break;
        }
        case PriceType::Free:
            // The currency's daily offer without the video: it shares the ad entry's count and
            // wait, so a free button is not an endless source.
            if (place() != ShopRules::Place::Shop || !AdPressable()) break;
            TakeDailyOffer(type, itemData, place());
            ShowAdOffer();
            DisplayGainedItem();
            break;
    }
    ShopRules::RefreshMenu();
}

void ShopEntryUI::TakeDailyOffer(ItemType kind, const ShopItemPriceData& data,
                                 ShopRules::Place where) {
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return;
    ShopRules::ClaimDailyOffer(*player, kind, data.itemAmount, WallClock::Now());
    ShopRules::SaveNow();
    if (const char* item = ShopRules::AnalyticsItem(kind); *item)
        Analytics::Sink().DesignEvent(Analytics::Join({ShopRules::Group(where), item, "free"}));
}

void ShopEntryUI::DisplayGainedItem() {
    ShopRules::ShowGained(type, itemData.itemAmount);
}

}  // namespace Quarlow::UI
