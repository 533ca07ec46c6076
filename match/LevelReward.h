#pragma once

#include "core/ItemType.h"

namespace Quarlow::TowerDefense {

// One entry of a result popup's reward list.
struct LevelReward {
    ItemType RewardType = ItemType::gold;
    int RewardAmount = 0;

    LevelReward() = default;
    LevelReward(ItemType type, int amount) : RewardType(type), RewardAmount(amount) {}
};

}  // namespace Quarlow::TowerDefense
