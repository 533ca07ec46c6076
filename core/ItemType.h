#pragma once

// The kinds of currency and reward.
enum class ItemType : int {
    gem = 0,
    gold = 1,
    energy = 2,
};
