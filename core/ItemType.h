/*
 * Defines the currency kinds and the table that pairs each with its content name.
 */
#pragma once

#include "engine/content/EnumInfo.h"

// The kinds of currency and reward.
enum class ItemType : int {
    gem = 0,
    gold = 1,
    energy = 2,
};

// The argument only picks the overload; its value is not read.
inline const engine::content::EnumInfo<ItemType>& DescribeEnum(ItemType) {
    static const engine::content::EnumInfo<ItemType> info{
        "ItemType",
        {{"gem", ItemType::gem}, {"gold", ItemType::gold}, {"energy", ItemType::energy}}};
    return info;
}
