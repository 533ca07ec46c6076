/*
 * Supplies the table that lets authored content name a CharacterStats value as text.
 */
#pragma once

#include "core/Stats.h"
#include "engine/content/Schema.h"

namespace Quarlow::TowerDefense {

// How content names a stat that skills and effects change.
inline const engine::content::EnumInfo<CharacterStats>& DescribeEnum(CharacterStats) {
    // The argument is unnamed because only its type selects this overload. The static is built on
    // the first call and, as the function is inline, shared by the sources that include it.
    static const engine::content::EnumInfo<CharacterStats> info{
        "CharacterStats",
        {{"MaxHealth", CharacterStats::MaxHealth},
         {"Health", CharacterStats::Health},
         {"AutoRecoverHealth", CharacterStats::AutoRecoverHealth},
         {"Attack", CharacterStats::Attack},
         {"AttackSpeed", CharacterStats::AttackSpeed},
         {"AttackRange", CharacterStats::AttackRange},
         {"BulletAmount", CharacterStats::BulletAmount},
         {"MoveSpeed", CharacterStats::MoveSpeed},
         {"EXP", CharacterStats::EXP},
         {"Gold", CharacterStats::Gold},
         {"Cooldown", CharacterStats::Cooldown},
         {"ExtraEXP", CharacterStats::ExtraEXP}}};
    return info;
}

}  // namespace Quarlow::TowerDefense
