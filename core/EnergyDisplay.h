#pragma once

namespace Quarlow::TowerDefense {

// What the game data's energy refill tells the open main menu. The main menu implements it and
// hands itself to GameData::mainMenuDisplay while it is open.
class EnergyDisplay {
public:
    virtual ~EnergyDisplay() = default;
    // A point of energy was added: redraw the currencies.
    virtual void RefreshResources() = 0;
    virtual void ShowEnergyCountdown(float secondsLeft) = 0;
    virtual void HideEnergyCountdown() = 0;
};

}  // namespace Quarlow::TowerDefense
