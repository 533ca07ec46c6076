/*
 * Defines the match mode and fight speed as int-backed enums, each with a DescribeEnum overload
 * that supplies its table of names and values.
 */
#pragma once

#include "engine/content/EnumInfo.h"

namespace Quarlow::TowerDefense {

enum class GameMode : int {
    Campaign = 0,
    Endless = 1,
};

// The player's fight speed; x1 and x2 are time scales 1 and 2.
enum class GameSpeed : int {
    x1 = 0,
    x2 = 1,
};

// The argument's value is ignored; its type alone picks the overload. A new enumerator needs a row
// here as well.
inline const engine::content::EnumInfo<GameMode>& DescribeEnum(GameMode) {
    static const engine::content::EnumInfo<GameMode> info{
        "GameMode", {{"Campaign", GameMode::Campaign}, {"Endless", GameMode::Endless}}};
    return info;
}

inline const engine::content::EnumInfo<GameSpeed>& DescribeEnum(GameSpeed) {
    static const engine::content::EnumInfo<GameSpeed> info{
        "GameSpeed", {{"x1", GameSpeed::x1}, {"x2", GameSpeed::x2}}};
    return info;
}

}  // namespace Quarlow::TowerDefense
