/*
 * Presents one stat boost as a choice, with an icon for each automatic skill that links to it.
 * Initialization fills the texts and level, then scans the catalogue for those skills and spawns
 * their icons. A press changes the tower stats first, then raises the events and closes the
 * popups.
 */
#include "ui/WaveClearStatsButton.h"

#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "core/Events.h"
#include "skills/SkillManager.h"
#include "ui/SelectedSkill.h"
#include "ui/WaveClearCombineIcon.h"
#include "ui/WaveClearPopup.h"

namespace Quarlow::UI {

using TowerDefense::SkillData;
using TowerDefense::SkillManager;

void WaveClearStatsButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        clickListener_ = button->onClick.AddListener([this] { ActiveSkill(); });
}

// Undoes the subscription made in Awake, whose lambda holds a raw pointer to this object.
void WaveClearStatsButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(clickListener_);
}

// Icons are added without removing earlier ones, so this expects to run once per spawned button.
void WaveClearStatsButton::Initialization(SkillData* skillData) {
    skill = skillData;
    if (!skill) return;
    if (engine::Text* t = statsName.Get()) t->text = skill->SkillName;
    if (engine::Text* t = statsDesc.Get()) t->text = skill->SkillDesc;
    if (engine::Image* i = statsIcon.Get()) i->sprite = skill->SkillIcon;
    SkillManager* manager = SkillManager::Instance.Get();
    const TowerDefense::CurrentSkillData* owned =
        manager ? manager->GetPassiveSkillData(skill->SkillId) : nullptr;

    int combined = 0;
    if (manager) {
        engine::GameObject* parent = combineTransform ? combineTransform->gameObject() : nullptr;
        for (const SkillData* s : manager->Catalogue()) {
            // The link is followed backwards: for a boost with id 12, automatic skills whose
            // LinkedSkillId is 12 pass, and everything else is skipped.
            if (!s || s->SkillType != TowerDefense::SkillType::AutoActive ||
                s->LinkedSkillId != skill->SkillId)
                continue;
            // Counted before spawning, so the area stays visible for a matching skill even if its
            // icon could not be built.
            ++combined;
            engine::GameObject* obj = TowerDefense::ObjectSpawner::Spawn(combineObject, parent);
            if (auto* icon =
                    obj ? obj->GetComponentInChildren<WaveClearCombineIcon>(true) : nullptr)
                icon->Initialization(s);
        }
    }
    // Also reached without a manager, when no match can be found and the area is hidden.
    if (combined == 0)
        if (engine::GameObject* area = combineParent.Get()) area->SetActive(false);

    SelectedSkill::ShowLevel(statsLevel.Get(), statsLevelBorder.Get(),
                             owned ? owned->SkillLevel + 1 : 1);
}

// A boost that uses a slot raises both events; one that does not raises only the stats event.
void WaveClearStatsButton::ActiveSkill() {
    if (!skill) return;
    if (SkillManager* manager = SkillManager::Instance.Get()) manager->ChangeTowerStats(skill);
    if (skill->IsUseSlot) SelectedSkillsUIEvent::Trigger(skill);
    SelectedStatsSkillEvent::Trigger(skill);
    WaveClearPopup::CloseAll(gameObject());
}

}  // namespace Quarlow::UI
