/*
 * Fires the custom ability-tree entries when their scene is active. The base class calls a hook
 * from Awake for the scene already open, then listens for scene changes and calls the hook that
 * matches abilityScene. The subclasses open a level-up choice, pass stat boosts to
 * AbilityTreeManager, or change the player's tower skin. Two separate flags limit repeats:
 * isAbilityUsed silences the listener, isUsed guards the stat boosts.
 */
#include "skills/AbilityTreeCustom.h"

#include "battle/FightViews.h"
#include "core/Events.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "skills/AbilityTreeManager.h"

namespace Quarlow::TowerDefense {

namespace {
constexpr const char* OPEN_WAVE_END = "OpenWaveEnd";
constexpr const char* STONE_TOWER_SKIN = "B";

bool InBattle(engine::World& world) {
    return world.scenes().activeSceneName() == STATIC_VALUE::GAMEPLAY_SCENE;
}
}  // namespace

void AbilityTreeCustom::Awake() {
    const std::string& scene = world().scenes().activeSceneName();
    // The listener holds only a weak reference, so a call that comes after this object is gone
    // finds null and returns.
    engine::WeakRef<AbilityTreeCustom> self(this);
    sceneListener_ = world().scenes().AddActiveSceneChangedListener([self](const std::string&,
                                                                           const std::string& to) {
        AbilityTreeCustom* c = self.Get();
        if (!c || c->isAbilityUsed) return;
        if (c->abilityScene == CustomAbilityScene::Ingame && to == STATIC_VALUE::GAMEPLAY_SCENE)
            c->ActiveWhenInGameplay();
        if (c->abilityScene == CustomAbilityScene::MainMenu && to == STATIC_VALUE::MAINMENU_SCENE)
            c->ActiveWhenInMainMenu();
    });
    // The listener hears later changes only, so the scene that is already open has to be handled
    // here.
    if (scene == STATIC_VALUE::MAINMENU_SCENE) ActiveWhenInMainMenu();
    if (scene == STATIC_VALUE::GAMEPLAY_SCENE) ActiveWhenInGameplay();
}

void AbilityTreeCustom::OnDestroy() {
    if (sceneListener_ != 0) world().scenes().RemoveActiveSceneChangedListener(sceneListener_);
    sceneListener_ = 0;
}

void AbilityTree_SkillAtTheStart::ActiveWhenInGameplay() {
    // Entering a battle again before the delay has run out leaves one pending choice, not two.
    CancelInvoke(OPEN_WAVE_END);
    engine::WeakRef<AbilityTree_SkillAtTheStart> self(this);
    Invoke(OPEN_WAVE_END, OPEN_DELAY, [self] {
        AbilityTree_SkillAtTheStart* s = self.Get();
        // The battle may have been left within its first second; the menu has no choice to show.
        if (!s || !InBattle(s->world())) return;
        if (MatchPopups* popups = MatchPopups::Current.Get()) popups->OpenLevelUpChoice();
    });
}

void AbilityTree_UpgradeStats::ActiveWhenInMainMenu() {
    if (isUsed) return;
    AbilityTreeManager* manager = AbilityTreeManager::Instance.Get();
    // Leaving before isUsed is set keeps the boosts for the next visit to the main menu.
    if (!manager) return;
    isUsed = true;
    for (const TowerDefense::AbilityUpgradeStats& boost : AbilityUpgradeStats)
        manager->AddExtraUpgradeStats(boost);
    manager->UpdateStats();
}

void AbilityTree_UpgradeToStoneTower::ActiveWhenInMainMenu() {
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->TowerSkin = STONE_TOWER_SKIN;
    // Sent after the skin is stored, so a listener that reads TowerSkin finds the new one.
    TowerChangeSkinEvent::Trigger();
    isAbilityUsed = true;
}

}  // namespace Quarlow::TowerDefense
