#pragma once

#include <string>

#include "core/Stats.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

// A status effect in catalogue form. The bullets read the effect fields of their skill instead.
struct EffectData {
    int EffectId = 0;
    std::string EffectName;
    std::string EffectDesc;
    bool EffectStackable = false;
    int EffectDuration = 0;
    bool EffectTick = false;
    // Named as the front end names sprites.
    std::string EffectIcon;
    engine::content::TemplateRef EffectVFX;
    bool EffectModifyStat = false;
    CharacterStats EffectModifiedStat = CharacterStats::MaxHealth;
    int EffectModifyAmount = 0;
    bool EffectModifyPercent = false;
};

}  // namespace Quarlow::TowerDefense
