#pragma once

#include "engine/Component.h"

namespace Quarlow::TowerDefense {

// A skill's icon in the selected-skills strip as its slot drives it: the slot finds its icon by
// skill id when the icon announces itself, then shows its reloads and stuns on it.
class SkillIconView : public engine::ComponentInterface {
public:
    virtual int IconSkillId() const = 0;
    virtual void StartCooldown(float cooldownTime) = 0;
    // A summon slot's unit is on the field again.
    virtual void IsSpawn() = 0;
    // The reload holds still for this long.
    virtual void IsStunned(float stunDuration) = 0;
};

}  // namespace Quarlow::TowerDefense
