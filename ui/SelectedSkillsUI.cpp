/*
 * Keeps the strip of picked skills in step with SelectedSkillsUIEvent. The first event for a skill
 * spawns an icon in the row for its type, and a later one raises the level of that icon.
 * skillDatas decides whether a skill is new, while selectedSkills holds the icons weakly, so
 * destroyed ones are passed over. Events are heard between OnEnable and OnDisable.
 */
#include "ui/SelectedSkillsUI.h"

#include <algorithm>

#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "core/GameEventManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Widgets.h"
#include "ui/ScreenOnly.h"
#include "ui/SelectedSkill.h"

namespace Quarlow::UI {

void SelectedSkillsUI::OnEnable() {
    EventRegister::EventStart<SelectedSkillsUIEvent>(this);
    // The rows' layouts place the icons for the screen alone.
    for (engine::Transform* row : {activeSkillsTransform, passiveSkillsTransform})
        if (auto* layout = row ? row->gameObject()->GetComponent<engine::LayoutGroup>() : nullptr)
            DropUnshownFrameCall(*layout, engine::World::CALLS_LATE_UPDATE);
}

void SelectedSkillsUI::OnDisable() {
    EventRegister::EventStop<SelectedSkillsUIEvent>(this);
}

void SelectedSkillsUI::OnEvent(SelectedSkillsUIEvent e) {
    TowerDefense::SkillData* skill = e.Skill;
    if (!skill) return;
    // The skill is recognised by its pointer, its icon by SkillId.
    if (std::find(skillDatas.begin(), skillDatas.end(), skill) != skillDatas.end()) {
        for (const auto& ref : selectedSkills)
            if (SelectedSkill* icon = ref.Get(); icon && icon->SkillId == skill->SkillId)
                icon->UpgradeLevel();
        return;
    }
    // Recorded before the spawn, so a skill whose icon cannot be made is tried just once.
    skillDatas.push_back(skill);
    engine::Transform* row = skill->SkillType == TowerDefense::SkillType::Passive
                                 ? passiveSkillsTransform
                                 : activeSkillsTransform;
    // Without a row the icon goes directly under this object.
    engine::GameObject* parent = row ? row->gameObject() : gameObject();
    engine::GameObject* obj = TowerDefense::ObjectSpawner::Spawn(skillObject, parent);
    SelectedSkill* icon = obj ? obj->GetComponentInChildren<SelectedSkill>(true) : nullptr;
    if (!icon) {
        if (obj) {
            engine::Log::Warning("Selected-skill template " + skillObject.id +
                                 " has no SelectedSkill");
            // Destroyed so that an object that cannot show a skill does not stay in the strip.
            engine::Destroy(obj);
        }
        return;
    }
    selectedSkills.emplace_back(icon);
    icon->Initialization(skill);
}

SelectedSkill* SelectedSkillsUI::IconOf(int skillId) const {
    for (const auto& ref : selectedSkills)
        if (SelectedSkill* icon = ref.Get(); icon && icon->SkillId == skillId) return icon;
    return nullptr;
}

}  // namespace Quarlow::UI
