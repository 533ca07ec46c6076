#pragma once

#include <optional>

#include "battle/Character.h"

namespace Quarlow::TowerDefense {

// A player-side fighter placed by a summon skill. Monsters attack it when its base stats say it
// can be targeted; its walking, group points and fighting come with the summon skills.
class SummonUnit : public Character {
public:
    // Its base stats (a copy of the skill's); none until it is initialised.
    std::optional<Stats> unitStats;

    bool CanBeTargeted() const { return unitStats && unitStats->CanBeTargeted; }
};

}  // namespace Quarlow::TowerDefense
