#pragma once

#include "engine/Math.h"

namespace Quarlow::TowerDefense {

// The stat block of every fighter and every skill. Authored records hold one; actors work on
// their own copy (see CommonFunction) so that the authored record never changes.
struct Stats {
    int MaxHealth = 0;
    int Health = 0;
    float AutoRecoverHealth = 0;
    int Attack = 0;
    float AttackSpeed = 0;
    float AttackRange = 0;
    int BulletAmount = 1;
    float MoveSpeed = 0;
    float EXPDrop = 0;
    int GoldDrop = 0;
    float CooldownReduction = 0;
    float ExtraEXP = 0;
    bool CanBeTargeted = true;
    float DetectRange = 0;
    bool IsOneTimeExplosion = false;
    float Duration = 0;
    float AOERadius = 0;
    engine::Vec3 ExtraObjectScale{0, 0, 0};
};

// Names a stat that skills, effects and ability-tree upgrades may change.
enum class CharacterStats : int {
    MaxHealth = 0,
    Health = 1,
    AutoRecoverHealth = 2,
    Attack = 3,
    AttackSpeed = 4,
    AttackRange = 5,
    BulletAmount = 6,
    MoveSpeed = 7,
    EXP = 8,
    Gold = 9,
    Cooldown = 10,
    ExtraEXP = 11,
};

}  // namespace Quarlow::TowerDefense
