#pragma once

#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

// One newly unlocked skill in the new-skill popup, with an aura that keeps turning.
class NewSkillItem : public engine::Behaviour {
public:
    static constexpr float AURA_TURN_SECONDS = 10;

    engine::WeakRef<engine::Image> skillIcon;
    engine::WeakRef<engine::Text> skillName;
    engine::Transform* auraObject = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Initialization(const TowerDefense::SkillData* skill);
};

}  // namespace Quarlow::UI
