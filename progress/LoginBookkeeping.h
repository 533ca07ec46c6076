#pragma once

#include <chrono>

class PlayerResources;
namespace Quarlow::TowerDefense {
class GameData;
}

// What start-up does once per run to the loaded progress: the calendar-day roll-over of the daily
// counters, the energy credit for the time since the previous start, and their analytics.
class LoginBookkeeping {
public:
    // `game` supplies MAX_ENERGY and receives the refill countdown; without it no energy is
    // credited.
    static void Run(PlayerResources& player, Quarlow::TowerDefense::GameData* game,
                    std::chrono::system_clock::time_point now);

private:
    static void CreditOfflineEnergy(PlayerResources& player, Quarlow::TowerDefense::GameData* game,
                                    double minutes);
};
