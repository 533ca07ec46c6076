#pragma once

#include <string>
#include <string_view>

#include "core/Events.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "ui/TutorialItemUI.h"

namespace Quarlow::UI {

// Teaches a new player: the scripted first match and the guided first visit of the main menu, as
// numbered steps that show some hint panels and hide others.
class TutorialManager : public engine::Behaviour, public GameEventListener<BossEncounterUIEvent> {
public:
    static constexpr float INGAME_TIMER_SECONDS = 60;

    static thread_local engine::WeakRef<TutorialManager> Instance;

    engine::WeakRef<engine::GameObject> mainMenuTutorialObject;
    engine::WeakRef<TutorialItemUI> welcomeTutorialObject;
    engine::WeakRef<TutorialItemUI> clickBattleObject;
    engine::WeakRef<TutorialItemUI> clickStageObject;
    engine::WeakRef<TutorialItemUI> clickPlayObject;
    engine::WeakRef<TutorialItemUI> clickUpgradeObject;
    engine::WeakRef<TutorialItemUI> clickUpgradeDetailObject;
    engine::WeakRef<engine::GameObject> ingameMenuTutorialObject;
    engine::WeakRef<TutorialItemUI> howToPlayObject;
    engine::WeakRef<TutorialItemUI> clickActiveObject;
    engine::WeakRef<TutorialItemUI> killBossObject;
    engine::WeakRef<TutorialItemUI> victoryObject;
    engine::WeakRef<engine::GameObject> activeSkillButtonObject;

    int currentTutorialStep = 0;
    bool isNext = false;
    bool isStartTimer = false;
    float timer = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEvent(BossEncounterUIEvent eventType) override;

    void NextTutorialStep();
    void ContinueGame();
    void StartIngameTimer();
    void EndTutorial();
    void OpenUpgradeTut();
    // Runs one operation by its name, as a hint's button names it; false for an unknown name.
    bool RunOperation(const std::string& name);

private:
    void MainMenuStep();
    void UpgradeStep();
    void IngameStep();
    bool InScene(std::string_view name) const;
};

}  // namespace Quarlow::UI
