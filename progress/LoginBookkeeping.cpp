#include "progress/LoginBookkeeping.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/Log.h"
#include "progress/DateTimeText.h"
#include "services/Analytics.h"

void LoginBookkeeping::Run(PlayerResources& player, Quarlow::TowerDefense::GameData* game,
                           std::chrono::system_clock::time_point now) {
    std::optional<DateTimeText::TimePoint> last;
    if (!player.LastDayLogin.empty()) {
        last = DateTimeText::Parse(player.LastDayLogin);
        // An unreadable date (another format, a damaged save) counts as a first start: the
        // counters are left alone and no energy is credited for a time nobody can measure.
        if (!last)
            engine::Log::Warning("Last login date not readable: \"" + player.LastDayLogin + "\"");
    }
    if (!last) {
        player.LastDayLogin = DateTimeText::Format(now);
        player.TotalDayLogin = SaturatingAdd(player.TotalDayLogin, 1);
    } else {
        int order = DateTimeText::CompareLocalDates(*last, now);
        if (order < 0) {
            player.LoginInSameDay = 0;
            player.TotalGemFreeDaily = 0;
            player.TotalGoldFreeDaily = 0;
            player.TotalDayLogin = SaturatingAdd(player.TotalDayLogin, 1);
            Analytics::DesignEvent("endless", "daily_session", player.EndlessSession);
            player.EndlessSession = 0;
        } else if (order == 0) {
            player.LoginInSameDay = SaturatingAdd(player.LoginInSameDay, 1);
        }
        player.LastDayLogin = DateTimeText::Format(now);
        double minutes = std::chrono::duration<double, std::ratio<60>>(now - *last).count();
        CreditOfflineEnergy(player, game, minutes);
    }
    Analytics::DesignEvent("game_start", "day", player.TotalDayLogin);
    Analytics::DesignEvent("game_start", "total", player.LoginInSameDay);
}

// One point per full 5 minutes, whatever the refill period is while the game runs.
void LoginBookkeeping::CreditOfflineEnergy(PlayerResources& player,
                                           Quarlow::TowerDefense::GameData* game, double minutes) {
    if (!game || !game->IngameData) {
        engine::Log::Warning("No tuning data: no energy credited for the time away");
        return;
    }
    const long long max = game->IngameData->MAX_ENERGY;
    const long long gain = static_cast<long long>(std::floor(minutes)) / 5;
    const long long credited = player.Energy + gain;
    if (player.Energy < max && credited >= max) {
        player.Energy = static_cast<int>(max);
    } else if (credited < max) {
        // A clock set back takes energy away, but never below none: a saved date years ahead
        // would otherwise leave the player unable to start a match for years.
        player.Energy = SaturatingAdd(player.Energy, gain);
        game->SetEnergyTimeLeft(static_cast<float>(std::fmod(minutes, 5.0) * 60.0));
    }
}
