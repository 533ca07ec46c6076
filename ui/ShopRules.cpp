/*
 * Holds the rules for taking shop entries: paying in gems, claiming the free daily offers, writing
 * prices and waits as text, and showing what was gained. The state lives in PlayerResources, as a
 * count of the day's claims for gems and gold and a stored time for each of the three currencies.
 * ClaimDailyOffer writes both, and UnderDailyLimit and SecondsLeft read them back. PayWithGems and
 * ClaimDailyOffer do not call SaveNow themselves, so that step is left to their caller.
 */
#include "ui/ShopRules.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "match/LevelReward.h"
#include "progress/DateTimeText.h"
#include "progress/SaveGameManager.h"
#include "services/Analytics.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI::ShopRules {

namespace {

int DailyMax(ItemType type) {
    const auto* data = TowerDefense::GameData::Instance.Get();
    // Without the tuning the offer stays closed rather than open without limit.
    if (!data || !data->IngameData) return 0;
    // Every type but gem gets the gold maximum, so the type must be settled before the call:
    // UnderDailyLimit and ClaimDailyOffer ask only for gems or gold.
    return type == ItemType::gem ? data->IngameData->MAX_GEM_FREE_DAILY
                                 : data->IngameData->MAX_GOLD_FREE_DAILY;
}

int* DailyCount(PlayerResources& player, ItemType type) {
    if (type == ItemType::gem) return &player.TotalGemFreeDaily;
    if (type == ItemType::gold) return &player.TotalGoldFreeDaily;
    return nullptr;
}

}  // namespace

const char* Group(Place place) {
    return place == Place::Shop ? "shop" : "out_of_stuff";
}

const char* AnalyticsItem(ItemType type) {
    switch (type) {
        case ItemType::gem:
            return "gem";
        case ItemType::gold:
            return "coin";
        case ItemType::energy:
            return "stamina";
    }
    return "";
}

std::string* WatchTime(PlayerResources& player, ItemType type) {
    switch (type) {
        case ItemType::gem:
            return &player.AdGemPackWatchTime;
        case ItemType::gold:
            return &player.AdGoldPackWatchTime;
        case ItemType::energy:
            return &player.AdEnergyPackWatchTime;
    }
    return nullptr;
}

bool UnderDailyLimit(const PlayerResources& player, ItemType type) {
    if (type == ItemType::gem) return player.TotalGemFreeDaily < DailyMax(type);
    if (type == ItemType::gold) return player.TotalGoldFreeDaily < DailyMax(type);
    return true;
}

double SecondsLeft(PlayerResources& player, ItemType type, TimePoint now) {
    const std::string* stored = WatchTime(player, type);
    if (!stored || stored->empty()) return -1;
    const auto until = DateTimeText::Parse(*stored);
    // Text that does not parse gives the same -1 as a missing time, so it reads as a wait that has
    // ended.
    if (!until) return -1;
    return std::chrono::duration<double>(*until - now).count();
}

bool CountdownOnShow(PlayerResources& player, ItemType type, TimePoint now) {
    // A time 23 hours back gives -82800, which is above -86400, so the answer is true; 25 hours
    // back gives -90000 and false.
    return SecondsLeft(player, type, now) > -24.0 * 3600;
}

std::string CountdownText(double seconds) {
    // The fraction is cut off, and zero or less shows as 00:00:00. 25503.9 becomes 25503, which
    // prints as 07:05:03; 90000 prints as 25:00:00, since hours do not wrap into days.
    const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

std::string PriceText(float price) {
    return Analytics::Number(static_cast<double>(price));
}

bool PayWithGems(PlayerResources& player, float price) {
    // NaN would slip through both comparisons, so isfinite has to be asked as well. The full price
    // is compared but only its whole part is taken: 49.5 needs 50 gems and leaves 1 of them.
    if (!std::isfinite(price) || price < 0 || price > static_cast<float>(player.Gem)) return false;
    player.Gem = SaturatingAdd(player.Gem, -static_cast<long long>(std::floor(price)));
    return true;
}

void ClaimDailyOffer(PlayerResources& player, ItemType type, int amount, TimePoint now) {
    std::string* watch = WatchTime(player, type);
    // Kinds without a stored time leave before anything is counted or given. The daily limit is
    // not tested here, so the caller has to ask UnderDailyLimit first.
    if (!watch) return;
    bool usedUp = true;
    if (int* count = DailyCount(player, type)) {
        *count = SaturatingAdd(*count, 1);
        // With a maximum of 3, the first two claims leave the stored time alone and the third
        // starts the 24-hour wait.
        usedUp = *count >= DailyMax(type);
    }
    if (usedUp) *watch = DateTimeText::Format(now + std::chrono::hours(24));
    PlayerResources::GivePlayerResources(type, amount);
}

void SaveNow() {
    if (GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get())
        saves->SaveGame();
}

void ShowGained(ItemType type, int amount) {
    PopupManager* popups = PopupManager::Instance.Get();
    if (!popups) return;
    // Bought in the out-of-stuff popup over the victory popup: replacing everything would take
    // the finished match's popup away with nothing to leave the scene by.
    bool keepUnder = false;
    for (const PopupObjectData& entry : popups->popupList)
        if (entry.Popup != PopupType::OutOfStuff && entry.Popup != PopupType::ItemGained &&
            entry.Popup != PopupType::EndlessMode && entry.PopupObject &&
            entry.PopupObject->activeSelf())
            keepUnder = true;
    if (keepUnder)
        if (engine::GameObject* outOfStuff = popups->FindPopup(PopupType::OutOfStuff))
            outOfStuff->SetActive(false);
    popups->OpenRewardPopup({TowerDefense::LevelReward(type, amount)}, !keepUnder);
}

void RefreshMenu() {
    if (auto* data = TowerDefense::GameData::Instance.Get())
        if (TowerDefense::EnergyDisplay* menu = data->mainMenuDisplay.Get())
            menu->RefreshResources();
}

}  // namespace Quarlow::UI::ShopRules
