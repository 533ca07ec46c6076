#pragma once

#include <vector>

#include "core/EnergyDisplay.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Figure;
}

namespace Quarlow::UI {

class MainMenuTab;

// The main menu: the currencies and the energy refill, the tabs, the menu's tower, and the play
// button of the selected mode.
class MainMenuUIManager : public engine::Behaviour,
                          public TowerDefense::EnergyDisplay,
                          public GameEventListener<TowerChangeSkinEvent> {
public:
    static thread_local engine::WeakRef<MainMenuUIManager> Instance;

    std::vector<engine::WeakRef<MainMenuTab>> mainMenuTabs;
    engine::Figure* skeletonAnimation = nullptr;
    engine::WeakRef<engine::Text> goldText;
    engine::WeakRef<engine::Text> gemText;
    engine::WeakRef<engine::Text> energyText;
    engine::WeakRef<engine::Text> energyTimer;
    engine::WeakRef<engine::GameObject> energyTimerObject;
    // The play buttons of the modes; each calls PlayButtonClick.
    std::vector<engine::WeakRef<engine::Button>> playButtons;
    // The tower stands beside a page's panel, left of it: it shows only with that page (the other
    // pages lie over it, bar what sticks out above them) and, where a larger interface leaves
    // too little room, it shrinks to fit the room or, at less than `towerMinScale`, goes.
    engine::WeakRef<engine::GameObject> towerPage;
    engine::WeakRef<engine::RectTransform> towerBeside;
    // How far the figure reaches left and right of its origin, in world units, and the gap it
    // keeps from the panel and the screen's edge.
    float towerReachLeft = 1.3f;
    float towerReachRight = 1.5f;
    float towerGap = 0.2f;
    float towerMinScale = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void UpdateResourcesUI();
    void UpdateEnergyTimer(float timeLeft);
    void TurnOffEnergyTimer();
    void PlayButtonClick();
    void ChangeToGameScene();
    void OpenTab(MainMenuTab* tabNeedOpen);

    void OnEvent(TowerChangeSkinEvent e) override;

    // The refill of the game data drives the menu through these.
    void RefreshResources() override { UpdateResourcesUI(); }
    void ShowEnergyCountdown(float secondsLeft) override { UpdateEnergyTimer(secondsLeft); }
    void HideEnergyCountdown() override { TurnOffEnergyTimer(); }

    // "01m 15s" for 75.5 s.
    static std::string EnergyTimerText(float timeLeft);

private:
    void PlaceTower();

    std::vector<std::pair<engine::WeakRef<engine::Button>, int>> bindings_;
    bool towerHomeKnown_ = false;
    engine::Vec3 towerHome_{};
    bool endlessNoticePending_ = false;
};

}  // namespace Quarlow::UI
