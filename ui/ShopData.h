#pragma once

#include <string>
#include <vector>

#include "core/ItemType.h"
#include "engine/content/EnumInfo.h"

namespace Quarlow::UI {

// How a shop entry is paid.
enum class PriceType : int {
    AdFree = 1,
    Free = 2,
    Gem = 3,
};

inline const engine::content::EnumInfo<PriceType>& DescribeEnum(PriceType) {
    static const engine::content::EnumInfo<PriceType> info{
        "PriceType",
        {{"AdFree", PriceType::AdFree}, {"Free", PriceType::Free}, {"Gem", PriceType::Gem}}};
    return info;
}

// One entry of a shop row.
struct ShopItemPriceData {
    // Names the entry in analytics.
    std::string iapId;
    int itemAmount = 0;
    PriceType priceType = PriceType::Gem;
    // Gems, for a Gem entry.
    float price = 0;
};

// One currency's row, entries in display order.
struct ShopItemData {
    ItemType itemType = ItemType::gem;
    std::vector<ShopItemPriceData> itemPrices;
};

// The shop's catalogue: one row per currency, in display order.
struct ShopData {
    std::vector<ShopItemData> itemDatas;

    // The first row of this currency, or null.
    const ShopItemData* RowOf(ItemType type) const {
        for (const ShopItemData& row : itemDatas)
            if (row.itemType == type) return &row;
        return nullptr;
    }
};

}  // namespace Quarlow::UI
