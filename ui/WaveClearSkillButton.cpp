/*
 * Presents one skill as a choice and grants it when pressed. Initialization fills the texts, icons
 * and level from the skill and looks up the linked skill in the catalogue. A press then goes to
 * the skill manager, on to the selected skills display if the skill uses a slot, and finally
 * closes the popups.
 */
#include "ui/WaveClearSkillButton.h"

#include "battle/SkillData.h"
#include "core/Events.h"
#include "skills/SkillManager.h"
#include "ui/PopupManager.h"
#include "ui/SelectedSkill.h"
#include "ui/WaveClearPopup.h"

namespace Quarlow::UI {

using TowerDefense::SkillManager;

void WaveClearSkillButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        clickListener_ = button->onClick.AddListener([this] { AddSkillToTower(); });
}

// The listener captures this, so it is removed by its stored id before the button component could
// call into a destroyed object.
void WaveClearSkillButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(clickListener_);
}

void WaveClearSkillButton::Initialization(TowerDefense::SkillData* skillData) {
    skill = skillData;
    if (!skill) return;
    const TowerDefense::SkillData* linked = nullptr;
    if (skill->LinkedSkillId > 0)
        if (SkillManager* manager = SkillManager::Instance.Get())
            for (const TowerDefense::SkillData* s : manager->Catalogue())
                if (s && s->SkillId == skill->LinkedSkillId) {
                    linked = s;
                    break;
                }
    // The mark depends on the link id alone, while the icon below changes only if the linked skill
    // was found in the catalogue.
    if (engine::GameObject* mark = combineSKill.Get()) mark->SetActive(skill->LinkedSkillId > 0);
    if (engine::Image* image = combinedSkillSprite.Get(); image && linked)
        image->sprite = linked->SkillIcon;
    if (engine::Text* t = skillName.Get()) t->text = skill->SkillName;
    if (engine::Text* t = skillDesc.Get()) t->text = skill->SkillDesc;
    if (engine::Image* i = skillIcon.Get()) i->sprite = skill->SkillIcon;
    UpdateSkillUI(skill->SkillId);
}

// Shows the level the pick would lead to: an owned skill at level 2 shows 3, and one not owned, or
// a missing manager, shows 1.
void WaveClearSkillButton::UpdateSkillUI(int skillId) {
    SkillManager* manager = SkillManager::Instance.Get();
    const TowerDefense::CurrentSkillData* owned =
        manager ? manager->GetAutoActiveSkillData(skillId) : nullptr;
    SelectedSkill::ShowLevel(skillLevel.Get(), skillLevelBorder.Get(),
                             owned ? owned->SkillLevel + 1 : 1);
}

void WaveClearSkillButton::AddSkillToTower() {
    if (!skill) return;
    // The manager is updated before the event, so listeners see the skill already added. Closing
    // comes last because it acts on the popup holding this button.
    if (SkillManager* manager = SkillManager::Instance.Get()) manager->AddSkillToTower(skill);
    if (skill->IsUseSlot) SelectedSkillsUIEvent::Trigger(skill);
    WaveClearPopup::CloseAll(gameObject());
}

}  // namespace Quarlow::UI
