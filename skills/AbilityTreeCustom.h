#pragma once

#include <vector>

#include "core/AbilityTreeData.h"
#include "engine/Behaviour.h"

namespace Quarlow::TowerDefense {

// The behaviour object of a custom ability-tree entry: it acts when it is made in the main menu or
// in a battle, and again on every later change into the scene it is authored for.
class AbilityTreeCustom : public engine::Behaviour {
public:
    CustomAbilityScene abilityScene = CustomAbilityScene::MainMenu;
    bool isAbilityUsed = false;

    void Awake() override;
    void OnDestroy() override;

    virtual void ActiveWhenInGameplay() {}
    virtual void ActiveWhenInMainMenu() {}

private:
    int sceneListener_ = 0;
};

// A free skill choice a second into every campaign or endless battle.
class AbilityTree_SkillAtTheStart : public AbilityTreeCustom {
public:
    static constexpr float OPEN_DELAY = 1;
    void ActiveWhenInGameplay() override;
};

// Percentage boosts over the bought stat entries, laid on once per run.
class AbilityTree_UpgradeStats : public AbilityTreeCustom {
public:
    // Qualified: the member takes the type's own name.
    std::vector<TowerDefense::AbilityUpgradeStats> AbilityUpgradeStats;
    bool isUsed = false;

    void ActiveWhenInMainMenu() override;
};

// The stone tower: the player's tower takes skin "B", and the menu's tower shows it at once.
class AbilityTree_UpgradeToStoneTower : public AbilityTreeCustom {
public:
    void ActiveWhenInMainMenu() override;
};

}  // namespace Quarlow::TowerDefense
