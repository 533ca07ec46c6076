#pragma once

#include <string>

#include "core/ItemType.h"
#include "progress/WallClock.h"
#include "ui/ShopData.h"

class PlayerResources;

namespace Quarlow::UI::ShopRules {

using TimePoint = WallClock::TimePoint;

// Where an entry was taken, for the analytics group.
enum class Place { Shop, OutOfStuff };

const char* Group(Place place);
// "gem", "coin", "stamina"; empty for anything else.
const char* AnalyticsItem(ItemType type);
// The stored time from which the currency's daily offer is open again; null for other kinds.
std::string* WatchTime(PlayerResources& player, ItemType type);
// Today's claims of gems or gold are below the day's maximum; energy has no count.
bool UnderDailyLimit(const PlayerResources& player, ItemType type);
// The offer's stored time lies after, or less than a day before, `now`. A stored text that is
// not a date counts as no limit: the daily count still holds gems and gold.
bool CountdownOnShow(PlayerResources& player, ItemType type, TimePoint now);
// Seconds until the offer opens again; negative once it is open.
double SecondsLeft(PlayerResources& player, ItemType type, TimePoint now);
// "07:05:03": whole hours (24 and more too), minutes, seconds, each with two digits at least.
std::string CountdownText(double seconds);
// The gem price in its shortest decimal form: "50", "49.5".
std::string PriceText(float price);

// Takes the whole part of `price` from the gems; false, with nothing taken, when there are too
// few gems or the price is not a real one.
bool PayWithGems(PlayerResources& player, float price);
// The daily offer of a currency was taken: the day's count, the wait when the count is used up
// (energy: after every claim), and the currency.
void ClaimDailyOffer(PlayerResources& player, ItemType type, int amount, TimePoint now);
// Writes the record to the device when a save coordinator runs.
void SaveNow();
// The reward popup for one entry, and the menu's currencies.
void ShowGained(ItemType type, int amount);
void RefreshMenu();

}  // namespace Quarlow::UI::ShopRules
