#pragma once

#include "battle/SkillData.h"
#include "core/Stats.h"
#include "engine/WeakRef.h"
#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

// One skill the player owns in the running match. Entries are keyed by SkillId.
struct CurrentSkillData {
    int SkillId = 0;
    // Filled when the slot announces itself on its first frame; stays empty for stat boosts.
    engine::WeakRef<Quarlow::TowerDefense::SkillSlot> SkillSlot;
    // The catalogue record (shared, never written).
    Quarlow::TowerDefense::SkillData* SkillData = nullptr;
    Quarlow::TowerDefense::Stats Stats;
    int SkillLevel = 1;
    bool UseLinkSkill = false;
    int LinkedSkill = 0;
};

}  // namespace Quarlow::TowerDefense
