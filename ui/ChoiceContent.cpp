/*
 * Ties the level-up choice, the selected-skills strip and the new-skill popup to their authored
 * names. Each Describe overload pairs the field names of one component with the members they fill
 * and marks some as required, and RegisterChoiceContent enters the same eight types in the
 * component registry under their class names. The names are plain strings, so the compiler does
 * not notice when one of them stops matching the content.
 */
#include "ui/ChoiceContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "match/MonsterSpawner.h"
#include "skills/SkillOffersContent.h"
#include "skills/TowerManager.h"
#include "ui/NewSkillItem.h"
#include "ui/NewSkillPopup.h"
#include "ui/SelectedSkill.h"
#include "ui/SelectedSkillsUI.h"
#include "ui/WaveClearCombineIcon.h"
#include "ui/WaveClearPopup.h"
#include "ui/WaveClearSkillButton.h"
#include "ui/WaveClearStatsButton.h"

namespace Quarlow::UI {

using engine::content::Schema;

// Only the two buttons are marked required. The transform and the two manager references carry no
// such mark, so code that uses them has to allow for their being unset.
void Describe(Schema<WaveClearPopup>& s) {
    s.Field("statsButton", &WaveClearPopup::statsButton).Required();
    s.Field("skillButton", &WaveClearPopup::skillButton).Required();
    s.Field("buttonTransform", &WaveClearPopup::buttonTransform);
    s.Field("towerManager", &WaveClearPopup::towerManager);
    s.Field("monsterSpawner", &WaveClearPopup::monsterSpawner);
}

void Describe(Schema<WaveClearSkillButton>& s) {
    s.Field("skillName", &WaveClearSkillButton::skillName);
    s.Field("skillDesc", &WaveClearSkillButton::skillDesc);
    s.Field("skillLevel", &WaveClearSkillButton::skillLevel);
    s.Field("skillIcon", &WaveClearSkillButton::skillIcon);
    s.Field("skillLevelBorder", &WaveClearSkillButton::skillLevelBorder);
    s.Field("combinedSkillSprite", &WaveClearSkillButton::combinedSkillSprite);
    // The spelling of this string, capital K included, is the name content has to use. The member
    // can be renamed freely, but changing the string also means changing the content that names
    // it.
    s.Field("combineSKill", &WaveClearSkillButton::combineSKill);
}

// The combine part takes three fields here, combineTransform, combineObject and combineParent,
// where the skill button has the single combineSKill; the two lists are not interchangeable.
void Describe(Schema<WaveClearStatsButton>& s) {
    s.Field("statsName", &WaveClearStatsButton::statsName);
    s.Field("statsDesc", &WaveClearStatsButton::statsDesc);
    s.Field("statsLevel", &WaveClearStatsButton::statsLevel);
    s.Field("statsIcon", &WaveClearStatsButton::statsIcon);
    s.Field("statsLevelBorder", &WaveClearStatsButton::statsLevelBorder);
    s.Field("combineTransform", &WaveClearStatsButton::combineTransform);
    s.Field("combineObject", &WaveClearStatsButton::combineObject);
    s.Field("combineParent", &WaveClearStatsButton::combineParent);
}

void Describe(Schema<WaveClearCombineIcon>& s) {
    s.Field("skillIcon", &WaveClearCombineIcon::skillIcon);
}

void Describe(Schema<SelectedSkillsUI>& s) {
    // This is the one field of the strip marked required; both the active and the passive
    // transform may be left out.
    s.Field("skillObject", &SelectedSkillsUI::skillObject).Required();
    s.Field("activeSkillsTransform", &SelectedSkillsUI::activeSkillsTransform);
    s.Field("passiveSkillsTransform", &SelectedSkillsUI::passiveSkillsTransform);
}

void Describe(Schema<SelectedSkill>& s) {
    s.Field("skillIcon", &SelectedSkill::skillIcon);
    s.Field("levelTextBorderImage", &SelectedSkill::levelTextBorderImage);
    s.Field("cooldownImage", &SelectedSkill::cooldownImage);
    s.Field("levelText", &SelectedSkill::levelText);
}

void Describe(Schema<NewSkillPopup>& s) {
    s.Field("newSkillItem", &NewSkillPopup::newSkillItem).Required();
    s.Field("newSkillTransform", &NewSkillPopup::newSkillTransform);
    s.Field("closeButton", &NewSkillPopup::closeButton);
}

void Describe(Schema<NewSkillItem>& s) {
    s.Field("skillIcon", &NewSkillItem::skillIcon);
    s.Field("skillName", &NewSkillItem::skillName);
    s.Field("auraObject", &NewSkillItem::auraObject);
}

// There is no guard here, so a repeated call runs each registration again and relies on the
// registry accepting a name it already holds. A new widget needs both a Describe overload above
// and a line here.
void RegisterChoiceContent() {
    TowerDefense::RegisterSkillOffersContent();
    engine::content::ComponentRegistry::Register<WaveClearPopup>("WaveClearPopup");
    engine::content::ComponentRegistry::Register<WaveClearSkillButton>("WaveClearSkillButton");
    engine::content::ComponentRegistry::Register<WaveClearStatsButton>("WaveClearStatsButton");
    engine::content::ComponentRegistry::Register<WaveClearCombineIcon>("WaveClearCombineIcon");
    engine::content::ComponentRegistry::Register<SelectedSkillsUI>("SelectedSkillsUI");
    engine::content::ComponentRegistry::Register<SelectedSkill>("SelectedSkill");
    engine::content::ComponentRegistry::Register<NewSkillPopup>("NewSkillPopup");
    engine::content::ComponentRegistry::Register<NewSkillItem>("NewSkillItem");
}

}  // namespace Quarlow::UI
