#pragma once

#include <string_view>

namespace Quarlow::TowerDefense {

// Collision tags of scene objects and labels of downloadable asset groups.
struct TAG_VALUE {
    TAG_VALUE() = delete;

    static constexpr std::string_view TOWER_TAG = "Tower";
    static constexpr std::string_view SUB_TOWER_TAG = "SubTower";
    static constexpr std::string_view MONSTER_TAG = "Monster";
    static constexpr std::string_view SUMMON_UNIT_TAG = "SummonUnit";
    static constexpr std::string_view ASSET_HERO_TAG = "herodatalist";
    static constexpr std::string_view ASSET_MONSTER_TAG = "monsterdatalist";
};

}  // namespace Quarlow::TowerDefense
