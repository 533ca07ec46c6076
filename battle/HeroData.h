#pragma once

#include <string>
#include <vector>

#include "core/Stats.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

struct SkillData;

// One hero: the tower's base stats, its bullet and its own skills (the first of type Active is
// the button skill).
struct HeroData {
    int HeroId = 0;
    Stats HeroStats;
    std::string HeroName;
    std::string HeroDesc;
    std::string HeroIcon;
    engine::content::TemplateRef bulletObject;
    std::vector<const SkillData*> HeroSkills;
};

// The downloadable hero group holds one of these.
struct HeroDataList {
    std::vector<const HeroData*> Heros;
};

}  // namespace Quarlow::TowerDefense
