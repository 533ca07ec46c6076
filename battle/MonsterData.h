#pragma once

#include <string>
#include <vector>

#include "core/Stats.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

enum class MonsterAltitude : int {
    Ground = 0,
    Fly = 1,
};

inline const engine::content::EnumInfo<MonsterAltitude>& DescribeEnum(MonsterAltitude) {
    static const engine::content::EnumInfo<MonsterAltitude> info{
        "MonsterAltitude", {{"Ground", MonsterAltitude::Ground}, {"Fly", MonsterAltitude::Fly}}};
    return info;
}

// One monster kind as the designers author it. Read-only at run time: spawn groups work on their
// own copies (see CloneMonsterData).
class MonsterData {
public:
    int MonsterId = 0;
    std::string MonsterSpinSkinId;
    // Sprites are named; the front end looks them up.
    std::string MonsterIngameImage;
    std::string MonsterName;
    std::string MonsterDesc;
    TowerDefense::MonsterAltitude MonsterAltitude = TowerDefense::MonsterAltitude::Ground;
    Stats MonsterStats;
    std::string MonsterIcon;
    // Empty: the monster keeps its template's own projectile, if any.
    engine::content::TemplateRef MonsterBullet;
    engine::content::TemplateRef MonsterObject;

    bool IsFly() const { return MonsterAltitude == TowerDefense::MonsterAltitude::Fly; }
};

// The catalogue of every monster kind; no rule of the match reads it.
class MonsterDataList {
public:
    std::vector<MonsterData*> Monsters;
};

}  // namespace Quarlow::TowerDefense
