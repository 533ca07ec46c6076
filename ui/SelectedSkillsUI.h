#pragma once

#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

class SelectedSkill;

// The strip of picked skills on the battle screen: one icon per skill, stat boosts in their own
// row; a skill picked again raises its icon's level.
class SelectedSkillsUI : public engine::Behaviour, public GameEventListener<SelectedSkillsUIEvent> {
public:
    engine::content::TemplateRef skillObject;
    engine::Transform* activeSkillsTransform = nullptr;
    engine::Transform* passiveSkillsTransform = nullptr;
    std::vector<TowerDefense::SkillData*> skillDatas;
    std::vector<engine::WeakRef<SelectedSkill>> selectedSkills;

    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(SelectedSkillsUIEvent e) override;

    // The icon of a skill, or null.
    SelectedSkill* IconOf(int skillId) const;
};

}  // namespace Quarlow::UI
