#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

// The icon of a slot skill that a stat boost combines with.
class WaveClearCombineIcon : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> skillIcon;

    void Initialization(const TowerDefense::SkillData* skill);
};

}  // namespace Quarlow::UI
