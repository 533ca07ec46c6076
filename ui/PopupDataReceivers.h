#pragma once

#include <vector>

#include "core/ItemType.h"
#include "match/LevelReward.h"

namespace Quarlow::UI {

// The two popups that need data before PopupManager shows them implement these; the manager
// finds them among its registered popups.
class IRewardPopup {
public:
    virtual ~IRewardPopup() = default;
    virtual void Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards) = 0;
};

class IOutOfStuffPopup {
public:
    virtual ~IOutOfStuffPopup() = default;
    virtual void Initialization(ItemType missingItem) = 0;
};

}  // namespace Quarlow::UI
