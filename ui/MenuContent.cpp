/*
 * Ties the menu's component classes to the content they are built from. Each Describe overload
 * pairs field names with public members and marks the constraints on some of them, and
 * RegisterMenuContent enters the same classes under their type names. MainMenuScene::Register
 * separately enters the scene itself. A new menu component therefore needs both an overload and a
 * registration here, and its strings must agree with the scene's content.
 */
#include "ui/MenuContent.h"

#include <string>

#include "core/StaticValue.h"
#include "engine/Figure.h"
#include "engine/SceneManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Schema.h"
#include "ui/AbilityTreeGroup.h"
#include "ui/AbilityTreeObjectUI.h"
#include "ui/AbilityTreePopup.h"
#include "ui/CampaignLevelItem.h"
#include "ui/CampaignPopup.h"
#include "ui/CampaignStarItem.h"
#include "ui/ContentScene.h"
#include "ui/EndlessModeLockedPopup.h"
#include "ui/LoadingUI.h"
#include "ui/MainMenuTab.h"
#include "ui/MainMenuUIManager.h"
#include "ui/ModeSelect.h"
#include "ui/TutorialItemUI.h"
#include "ui/TutorialManager.h"

namespace Quarlow::UI {

using engine::content::Schema;

// Described with the other popups.
void Describe(Schema<BasePopup>& s);

// Being a free function, this can name only public members; the manager's private state, such as
// the button bindings and the tower's home position, is run-time data and stays out.
// `skeletonAnimation` is a raw pointer, unlike the weak references around it, so it does not turn
// null by itself when the figure is destroyed. The last four numbers start from the defaults in
// the class: 1.3, 1.5, 0.2 and 0.6.
void Describe(Schema<MainMenuUIManager>& s) {
    s.Field("mainMenuTabs", &MainMenuUIManager::mainMenuTabs);
    s.Field("skeletonAnimation", &MainMenuUIManager::skeletonAnimation);
    s.Field("goldText", &MainMenuUIManager::goldText);
    s.Field("gemText", &MainMenuUIManager::gemText);
    s.Field("energyText", &MainMenuUIManager::energyText);
    s.Field("energyTimer", &MainMenuUIManager::energyTimer);
    s.Field("energyTimerObject", &MainMenuUIManager::energyTimerObject);
    s.Field("playButtons", &MainMenuUIManager::playButtons);
    s.Field("towerPage", &MainMenuUIManager::towerPage);
    s.Field("towerBeside", &MainMenuUIManager::towerBeside);
    s.Field("towerReachLeft", &MainMenuUIManager::towerReachLeft);
    s.Field("towerReachRight", &MainMenuUIManager::towerReachRight);
    s.Field("towerGap", &MainMenuUIManager::towerGap);
    s.Field("towerMinScale", &MainMenuUIManager::towerMinScale);
}

// These are the parts of one tab; the list of tabs itself belongs to MainMenuUIManager, under
// "mainMenuTabs".
void Describe(Schema<MainMenuTab>& s) {
    s.Field("tabObject", &MainMenuTab::tabObject);
    s.Field("activeTab", &MainMenuTab::activeTab);
    s.Field("inactiveTab", &MainMenuTab::inactiveTab);
    s.Field("tabButton", &MainMenuTab::tabButton);
}

// Both are required because a choice of mode updates the two tabs as a pair. With one missing, its
// picture and play button would keep their old state while the other changed.
void Describe(Schema<ModeSelect>& s) {
    s.Field("campaignTab", &ModeSelect::campaignTab).Required();
    s.Field("endlessTab", &ModeSelect::endlessTab).Required();
}

// The two sprites are plain strings in the class, so Picture marks them as naming pictures rather
// than being ordinary text. `modeSelect` is the way back to the group: a click selects a mode
// through it, and without it no mode would be chosen. `currentMode` defaults to Campaign, so the
// endless tab has to give its own value.
void Describe(Schema<ModeSelectTab>& s) {
    s.Field("modeImage", &ModeSelectTab::modeImage);
    s.Field("activeSprite", &ModeSelectTab::activeSprite).Picture();
    s.Field("inactiveSprite", &ModeSelectTab::inactiveSprite).Picture();
    s.Field("modeSelect", &ModeSelectTab::modeSelect).Required();
    s.Field("currentMode", &ModeSelectTab::currentMode);
    s.Field("modeGameObjectPlayButton", &ModeSelectTab::modeGameObjectPlayButton);
    s.Field("modeButton", &ModeSelectTab::modeButton);
}

// Inherit brings in the fields described for BasePopup, through the overload declared near the top
// and defined with the other popups, so they are not repeated here. The level items are marked
// NonEmpty, since a list that is present but has no entries would still leave no level to pick.
void Describe(Schema<CampaignPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("campaignLevelItems", &CampaignPopup::campaignLevelItems).NonEmpty();
    s.Field("stageText", &CampaignPopup::stageText);
    s.Field("levelText", &CampaignPopup::levelText);
    s.Field("stageImage", &CampaignPopup::stageImage);
    s.Field("campaignStarItems", &CampaignPopup::campaignStarItems);
    s.Field("previousButton", &CampaignPopup::previousButton);
    s.Field("nextButton", &CampaignPopup::nextButton);
    s.Field("loadingScene", &CampaignPopup::loadingScene);
    s.Field("playButton", &CampaignPopup::playButton);
}

// One entry of the popup's "campaignLevelItems". Its fields are not marked, so content is not told
// here that it must fill them.
void Describe(Schema<CampaignLevelItem>& s) {
    s.Field("lockObject", &CampaignLevelItem::lockObject);
    s.Field("levelTextObject", &CampaignLevelItem::levelTextObject);
    s.Field("levelText", &CampaignLevelItem::levelText);
    s.Field("itemImage", &CampaignLevelItem::itemImage);
    s.Field("campaignStar", &CampaignLevelItem::campaignStar);
    s.Field("levelButton", &CampaignLevelItem::levelButton);
}

// The two looks of a star are separate fields, so content supplies both.
void Describe(Schema<CampaignStarItem>& s) {
    s.Field("activeStar", &CampaignStarItem::activeStar);
    s.Field("inactiveStar", &CampaignStarItem::inactiveStar);
}

// The spelling of this type is also the string it is registered under below; changing one without
// the other, or without the content, would break the match.
void Describe(Schema<CampaignStarCondion>& s) {
    s.Field("campaignStar", &CampaignStarCondion::campaignStar);
    s.Field("starConditionText", &CampaignStarCondion::starConditionText);
}

// Takes BasePopup's fields through Inherit, as CampaignPopup does, and adds its two texts.
void Describe(Schema<EndlessModeLockedPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("lockText", &EndlessModeLockedPopup::lockText);
    s.Field("reqText", &EndlessModeLockedPopup::reqText);
}

void Describe(Schema<LoadingUI>& s) {
    s.Field("comingText", &LoadingUI::comingText);
}

// The parent transform and the group are marked Required; the texts, buttons and layout are not.
// This overload has no Inherit call, so the names listed here are the whole of what it describes.
void Describe(Schema<AbilityTreePopup>& s) {
    s.Field("abilityTransform", &AbilityTreePopup::abilityTransform).Required();
    s.Field("abilityGroup", &AbilityTreePopup::abilityGroup).Required();
    s.Field("abilityTree", &AbilityTreePopup::abilityTree);
    s.Field("abilityDetailText", &AbilityTreePopup::abilityDetailText);
    s.Field("abilityPriceText", &AbilityTreePopup::abilityPriceText);
    s.Field("horizontalLayout", &AbilityTreePopup::horizontalLayout);
    s.Field("boughtButtonObject", &AbilityTreePopup::boughtButtonObject);
    s.Field("priceButtonObject", &AbilityTreePopup::priceButtonObject);
    s.Field("buyButton", &AbilityTreePopup::buyButton);
}

// A single required reference: a group without its ability object is incomplete content.
void Describe(Schema<AbilityTreeGroup>& s) {
    s.Field("abilityObject", &AbilityTreeGroup::abilityObject).Required();
}

void Describe(Schema<AbilityTreeObjectUI>& s) {
    s.Field("abilityIcon", &AbilityTreeObjectUI::abilityIcon);
    s.Field("abilityBackground", &AbilityTreeObjectUI::abilityBackground);
    s.Field("abilityNameText", &AbilityTreeObjectUI::abilityNameText);
    s.Field("lockObject", &AbilityTreeObjectUI::lockObject);
    s.Field("buttonObject", &AbilityTreeObjectUI::buttonObject);
    s.Field("subAbilityObject", &AbilityTreeObjectUI::subAbilityObject);
    s.Field("subTransform", &AbilityTreeObjectUI::subTransform);
}

// Min(0) sets zero as the lower bound of `offTimer`, which rules out a negative time in content.
// The bound applies whatever `isTimer` says, as the two fields are described independently.
void Describe(Schema<TutorialItemUI>& s) {
    s.Field("buttonObject", &TutorialItemUI::buttonObject);
    s.Field("targetTutorialObject", &TutorialItemUI::targetTutorialObject);
    s.Field("isTimer", &TutorialItemUI::isTimer);
    s.Field("offTimer", &TutorialItemUI::offTimer).Min(0);
    s.Field("actionButton", &TutorialItemUI::actionButton);
    s.Field("actions", &TutorialItemUI::actions);
}

// One component holds references for both the main menu's tutorial and the in-game one. None is
// marked Required, so a scene that has just one of the two can leave the other's fields out.
void Describe(Schema<TutorialManager>& s) {
    s.Field("mainMenuTutorialObject", &TutorialManager::mainMenuTutorialObject);
    s.Field("welcomeTutorialObject", &TutorialManager::welcomeTutorialObject);
    s.Field("clickBattleObject", &TutorialManager::clickBattleObject);
    s.Field("clickStageObject", &TutorialManager::clickStageObject);
    s.Field("clickPlayObject", &TutorialManager::clickPlayObject);
    s.Field("clickUpgradeObject", &TutorialManager::clickUpgradeObject);
    s.Field("clickUpgradeDetailObject", &TutorialManager::clickUpgradeDetailObject);
    s.Field("ingameMenuTutorialObject", &TutorialManager::ingameMenuTutorialObject);
    s.Field("howToPlayObject", &TutorialManager::howToPlayObject);
    s.Field("clickActiveObject", &TutorialManager::clickActiveObject);
    s.Field("killBossObject", &TutorialManager::killBossObject);
    s.Field("victoryObject", &TutorialManager::victoryObject);
    s.Field("activeSkillButtonObject", &TutorialManager::activeSkillButtonObject);
}

// The strings are the type names content refers to, so renaming a class does not by itself rename
// its component. The order of the calls does not follow any dependency between the types:
// ModeSelect and ModeSelectTab, for instance, refer to each other.
void RegisterMenuContent() {
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<MainMenuUIManager>("MainMenuUIManager");
    ComponentRegistry::Register<MainMenuTab>("MainMenuTab");
    ComponentRegistry::Register<ModeSelect>("ModeSelect");
    ComponentRegistry::Register<ModeSelectTab>("ModeSelectTab");
    ComponentRegistry::Register<CampaignPopup>("CampaignPopup");
    ComponentRegistry::Register<CampaignLevelItem>("CampaignLevelItem");
    ComponentRegistry::Register<CampaignStarItem>("CampaignStarItem");
    ComponentRegistry::Register<CampaignStarCondion>("CampaignStarCondion");
    ComponentRegistry::Register<EndlessModeLockedPopup>("EndlessModeLockedPopup");
    ComponentRegistry::Register<LoadingUI>("LoadingUI");
    ComponentRegistry::Register<AbilityTreePopup>("AbilityTreePopup");
    ComponentRegistry::Register<AbilityTreeGroup>("AbilityTreeGroup");
    ComponentRegistry::Register<AbilityTreeObjectUI>("AbilityTreeObjectUI");
    ComponentRegistry::Register<TutorialManager>("TutorialManager");
    ComponentRegistry::Register<TutorialItemUI>("TutorialItemUI");
}

// Hands the scene's name and the database pointer on to RegisterContentScene; a null `db` is
// passed along as it is. This does not itself call RegisterMenuContent, which is a separate step
// for the component types the scene uses.
void MainMenuScene::Register(engine::SceneManager& scenes,
                             const engine::content::ContentDatabase* db) {
    RegisterContentScene(scenes, std::string(TowerDefense::STATIC_VALUE::MAINMENU_SCENE), db);
}

}  // namespace Quarlow::UI
