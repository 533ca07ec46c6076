#pragma once

#include <vector>

#include "core/EnergyDisplay.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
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
    std::vector<std::pair<engine::WeakRef<engine::Button>, int>> bindings_;
    bool endlessNoticePending_ = false;
};

}  // namespace Quarlow::UI
