/*
 * Tells the content loader about the popups and the in-match UI. Each Describe overload ties names
 * used in content to members of one type, and RegisterUiContent enters the component types under
 * the names content uses for them. A new component therefore needs both a Describe overload and a
 * Register line. The strings are separate from the C++ identifiers: renaming a member or class
 * leaves content working as long as its string stays the same. Members that hold running state,
 * such as a pool or a timer's progress, are left out of the schemas.
 */
#include "ui/UiContent.h"

#include "battle/Tower.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/Schema.h"
#include "ui/ActiveSkillButton.h"
#include "ui/BaseExpBar.h"
#include "ui/BaseHealthBar.h"
#include "ui/BasePopup.h"
#include "ui/BossEncounterUI.h"
#include "ui/CharacterHealthBar.h"
#include "ui/CooldownMonsterTimerUI.h"
#include "ui/HealthBarManager.h"
#include "ui/IngameFloatingGoldUI.h"
#include "ui/IngameGoldUI.h"
#include "ui/IngameUIManager.h"
#include "ui/NewMonsterEncounterUI.h"
#include "ui/PlayerHealthBarManager.h"
#include "ui/PopupButton.h"
#include "ui/PopupManager.h"
#include "ui/TextDamageManager.h"
#include "ui/WaveBarUI.h"

// Described here so that the headers stay free of the loader.
namespace Quarlow::UI {

using engine::content::Schema;

// The type of one entry in PopupManager's popupList. It is plain data inside that list, not a
// component, so it has a schema but no Register line.
void Describe(Schema<PopupObjectData>& s) {
    // Entries are looked up by this value, so one without it could not be told apart from the
    // others. PopupObject may be absent, and code that walks the list has to test it before use.
    s.Field("Popup", &PopupObjectData::Popup).Required();
    s.Field("PopupObject", &PopupObjectData::PopupObject);
    s.Field("CanBeClosed", &PopupObjectData::CanBeClosed);
}

void Describe(Schema<PopupManager>& s) {
    s.Field("popupObject", &PopupManager::popupObject);
    s.Field("popupList", &PopupManager::popupList);
}

// Has nothing of its own to fill in, but must exist: BasePopup is registered below, and
// NewVersionPopup's schema inherits from it.
void Describe(Schema<BasePopup>&) {}

void Describe(Schema<PopupButton>& s) {
    s.Field("popupNumber", &PopupButton::popupNumber);
}

void Describe(Schema<CharacterHealthBar>& s) {
    s.Field("healthBarObject", &CharacterHealthBar::healthBarObject);
    s.Field("characterHealthBar", &CharacterHealthBar::characterHealthBar);
    s.Field("healthBarCorrection", &CharacterHealthBar::healthBarCorrection);
    s.Field("sideMark", &CharacterHealthBar::sideMark);
    s.Field("allyMarkSprite", &CharacterHealthBar::allyMarkSprite);
    s.Field("foeMarkSprite", &CharacterHealthBar::foeMarkSprite);
    s.Field("allyFillSprite", &CharacterHealthBar::allyFillSprite);
    s.Field("foeFillSprite", &CharacterHealthBar::foeFillSprite);
}

// Shared by the two health bar managers below through Inherit, so a field added here reaches both.
// The pool itself is not registered, which means content names one of the managers instead.
void Describe(Schema<HealthBarPool>& s) {
    s.Field("healthBar", &HealthBarPool::healthBar);
    s.Field("healthBarTransform", &HealthBarPool::healthBarTransform);
}

void Describe(Schema<HealthBarManager>& s) {
    s.Inherit<HealthBarPool>();
}

void Describe(Schema<PlayerHealthBarManager>& s) {
    s.Inherit<HealthBarPool>();
}

// The character, the running timer and the damage total are missing on purpose from this list:
// Initialization sets them each time a number is taken from the pool.
void Describe(Schema<TextDamageUI>& s) {
    s.Field("damageText", &TextDamageUI::damageText);
    s.Field("healthBarCorrection", &TextDamageUI::healthBarCorrection);
    // Zero is allowed and hides a number in its first Update, because a timer of 0 or more is not
    // below 0.
    s.Field("damTimer", &TextDamageUI::damTimer).Min(0);
}

void Describe(Schema<TextDamageManager>& s) {
    // The template from which CreateNumber makes each pooled number; the field after it is the
    // parent the numbers are placed under.
    s.Field("textDamageObject", &TextDamageManager::textDamageObject);
    s.Field("textDamageTransform", &TextDamageManager::textDamageTransform);
}

void Describe(Schema<ActiveSkillButton>& s) {
    s.Field("iconSkill", &ActiveSkillButton::iconSkill);
    s.Field("skillCooldown", &ActiveSkillButton::skillCooldown);
    s.Field("tower", &ActiveSkillButton::tower);
    s.Field("activeColor", &ActiveSkillButton::activeColor);
    s.Field("inactiveColor", &ActiveSkillButton::inactiveColor);
}

void Describe(Schema<IngameUIManager>& s) {
    s.Field("waveText", &IngameUIManager::waveText);
    s.Field("doubleSpeedText", &IngameUIManager::doubleSpeedText);
    s.Field("speedButton", &IngameUIManager::speedButton);
}

void Describe(Schema<BaseExpBar>& s) {
    s.Field("expBar", &BaseExpBar::expBar);
    s.Field("levelText", &BaseExpBar::levelText);
    s.Field("baseTower", &BaseExpBar::baseTower);
}

void Describe(Schema<BaseHealthBar>& s) {
    s.Field("healthBarImage", &BaseHealthBar::healthBarImage);
    // The experience bar and the health bar each hold their own baseTower reference, so content
    // has to set it in both.
    s.Field("baseTower", &BaseHealthBar::baseTower);
    s.Field("healthText", &BaseHealthBar::healthText);
}

void Describe(Schema<BossEncounterUI>& s) {
    s.Field("bossUIObject", &BossEncounterUI::bossUIObject);
    s.Field("monsterIcon", &BossEncounterUI::monsterIcon);
    s.Field("monsterName", &BossEncounterUI::monsterName);
    s.Field("monsterDesc", &BossEncounterUI::monsterDesc);
}

// Uses the same three monster names as BossEncounterUI, but the two schemas share no base, so a
// field wanted in both has to be added twice.
void Describe(Schema<NewMonsterEncounterUI>& s) {
    s.Field("newMonsterUIObject", &NewMonsterEncounterUI::newMonsterUIObject);
    s.Field("monsterIcon", &NewMonsterEncounterUI::monsterIcon);
    s.Field("monsterName", &NewMonsterEncounterUI::monsterName);
    s.Field("monsterDesc", &NewMonsterEncounterUI::monsterDesc);
}

void Describe(Schema<CooldownMonsterTimerUI>& s) {
    s.Field("timerText", &CooldownMonsterTimerUI::timerText);
    s.Field("timer", &CooldownMonsterTimerUI::timer).Min(0);
}

void Describe(Schema<WaveBarUI>& s) {
    s.Field("timerBar", &WaveBarUI::timerBar);
    s.Field("bossIcon", &WaveBarUI::bossIcon);
}

void Describe(Schema<IngameGoldUI>& s) {
    s.Field("goldCoinText", &IngameGoldUI::goldCoinText);
    s.Field("floatingGoldObject", &IngameGoldUI::floatingGoldObject);
    s.Field("floatingPoolTransform", &IngameGoldUI::floatingPoolTransform);
    s.Field("coinUITransform", &IngameGoldUI::coinUITransform);
}

void Describe(Schema<IngameFloatingGoldUI>& s) {
    // The lower bound lets 0 through, so code that divides by the flight time has to handle that
    // value.
    s.Field("flyTime", &IngameFloatingGoldUI::flyTime).Min(0);
}

// Has to run before content that names these types is loaded. The startup types and
// NewVersionPopup are not in this list; RegisterStartContent adds them.
void RegisterUiContent() {
    engine::content::RegisterEngineComponents();
    engine::content::ComponentRegistry::Register<PopupManager>("PopupManager");
    engine::content::ComponentRegistry::Register<BasePopup>("BasePopup");
    engine::content::ComponentRegistry::Register<PopupButton>("PopupButton");
    engine::content::ComponentRegistry::Register<CharacterHealthBar>("CharacterHealthBar");
    engine::content::ComponentRegistry::Register<HealthBarManager>("HealthBarManager");
    engine::content::ComponentRegistry::Register<PlayerHealthBarManager>("PlayerHealthBarManager");
    engine::content::ComponentRegistry::Register<TextDamageUI>("TextDamageUI");
    engine::content::ComponentRegistry::Register<TextDamageManager>("TextDamageManager");
    engine::content::ComponentRegistry::Register<ActiveSkillButton>("ActiveSkillButton");
    engine::content::ComponentRegistry::Register<IngameUIManager>("IngameUIManager");
    engine::content::ComponentRegistry::Register<BaseExpBar>("BaseExpBar");
    engine::content::ComponentRegistry::Register<BaseHealthBar>("BaseHealthBar");
    engine::content::ComponentRegistry::Register<BossEncounterUI>("BossEncounterUI");
    engine::content::ComponentRegistry::Register<NewMonsterEncounterUI>("NewMonsterEncounterUI");
    engine::content::ComponentRegistry::Register<CooldownMonsterTimerUI>("CooldownMonsterTimerUI");
    engine::content::ComponentRegistry::Register<WaveBarUI>("WaveBarUI");
    engine::content::ComponentRegistry::Register<IngameGoldUI>("IngameGoldUI");
    engine::content::ComponentRegistry::Register<IngameFloatingGoldUI>("IngameFloatingGoldUI");
}

}  // namespace Quarlow::UI
