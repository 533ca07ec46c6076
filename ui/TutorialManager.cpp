/*
 * Steps a new player through the tutorial of the main menu or of the first match. NextTutorialStep
 * only raises the step number and sets isNext; the next Update picks the step function by scene
 * and shows or hides the hint panels. Steps advance from Start, from hint buttons by way of
 * RunOperation, from the in-game timer and from the boss encounter event. Progress that has to
 * outlast the scene is kept in the flags of PlayerResources, while the step number starts again
 * with each manager.
 */
#include "ui/TutorialManager.h"

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "progress/SaveGameManager.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<TutorialManager> TutorialManager::Instance;

namespace {

// Both overloads accept null, so a scene needs to fill in only the hints it uses.
void Show(TutorialItemUI* item, bool shown) {
    if (item) item->gameObject()->SetActive(shown);
}

void Show(engine::GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// The tutorial's flags go to disk at once: a player who quits right after a step must not be
// taught the same thing again, nor lose the end of the tutorial.
void SaveFlags() {
    if (GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get())
        saves->SaveGame();
}

}  // namespace

void TutorialManager::Awake() {
    // The manager of the scene being left is still there until the end of this frame.
    const TutorialManager* other = Instance.Get();
    if (other && other != this && other->gameObject()->scene() == gameObject()->scene()) {
        // The whole object goes, and the return leaves Instance with the manager that came first
        // in this scene.
        engine::Destroy(gameObject());
        return;
    }
    Instance = engine::WeakRef<TutorialManager>(this);
}

void TutorialManager::OnDestroy() {
    // The next scene's manager may already have taken Instance over by now, and clearing it then
    // would leave that scene without one.
    if (Instance.Get() == this) Instance = {};
}

void TutorialManager::OnEnable() {
    EventRegister::EventStart<BossEncounterUIEvent>(this);
}

void TutorialManager::OnDisable() {
    EventRegister::EventStop<BossEncounterUIEvent>(this);
}

bool TutorialManager::InScene(std::string_view name) const {
    const engine::Scene* scene = gameObject()->scene();
    return scene && scene->name() == name;
}

void TutorialManager::Start() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (!player || !player->IsNewGame) {
        // The button waits hidden for the lesson that reveals it; without a lesson it must not
        // stay hidden for the whole match.
        Show(activeSkillButtonObject.Get(), true);
        engine::Destroy(gameObject());
        return;
    }
    if (InScene(TowerDefense::STATIC_VALUE::MAINMENU_SCENE))
        Show(mainMenuTutorialObject.Get(), true);
    else if (InScene(TowerDefense::STATIC_VALUE::TUTORIAL_SCENE))
        Show(ingameMenuTutorialObject.Get(), true);
    else
        return;
    // Raises the step from 0 to 1, so the first hint appears in the following Update.
    NextTutorialStep();
}

void TutorialManager::Update() {
    if (isStartTimer) {
        // Game time, so the 60 seconds do not run while a hint has the match paused.
        timer += engine::Time::deltaTime();
        if (timer >= INGAME_TIMER_SECONDS) {
            isStartTimer = false;
            NextTutorialStep();
        }
    }
    if (!isNext) return;
    if (InScene(TowerDefense::STATIC_VALUE::MAINMENU_SCENE)) {
        const PlayerResources* player = PlayerResources::Instance.Get();
        if (player && player->IsShowUpgradeTut)
            UpgradeStep();
        else
            MainMenuStep();
    } else if (InScene(TowerDefense::STATIC_VALUE::TUTORIAL_SCENE)) {
        IngameStep();
    }
    // Cleared after the step has run, so a step function must not call NextTutorialStep itself:
    // the request would be lost here.
    isNext = false;
}

void TutorialManager::OnEvent(BossEncounterUIEvent) {
    NextTutorialStep();
}

void TutorialManager::NextTutorialStep() {
    // Two calls before the same Update raise the number by two but run only the later step. The
    // step between is skipped, along with the panels it would have shown or hidden.
    ++currentTutorialStep;
    isNext = true;
}

void TutorialManager::MainMenuStep() {
    switch (currentTutorialStep) {
        case 1:
            Show(welcomeTutorialObject.Get(), true);
            break;
        case 2:
            Show(clickBattleObject.Get(), true);
            Show(welcomeTutorialObject.Get(), false);
            break;
        case 3:
            Show(clickStageObject.Get(), true);
            Show(clickBattleObject.Get(), false);
            break;
        case 4:
            Show(clickPlayObject.Get(), true);
            Show(clickStageObject.Get(), false);
            break;
        default:
            break;
    }
}

void TutorialManager::UpgradeStep() {
    // The upgrade hint does not depend on the step number, so any advance shows it.
    Show(clickUpgradeObject.Get(), true);
}

void TutorialManager::IngameStep() {
    bool pause = false;
    switch (currentTutorialStep) {
        case 1:
            Show(howToPlayObject.Get(), true);
            pause = true;
            break;
        case 2:
            Show(clickActiveObject.Get(), true);
            Show(activeSkillButtonObject.Get(), true);
            Show(howToPlayObject.Get(), false);
            pause = true;
            break;
        case 3:
            Show(killBossObject.Get(), true);
            Show(clickActiveObject.Get(), false);
            break;
        case 4:
            Show(victoryObject.Get(), true);
            Show(killBossObject.Get(), false);
            break;
        default:
            break;
    }
    // Steps 1 and 2 stop the match so that the player can read. Later steps do not start it again;
    // that is left to ContinueGame, which a hint's button can run.
    if (pause) engine::Time::SetTimeScale(0);
}

void TutorialManager::ContinueGame() {
    // UpdateGameSpeed decides the speed when game data exists; plain speed 1 is the fallback so
    // that the match cannot stay frozen.
    if (TowerDefense::GameData* data = TowerDefense::GameData::Instance.Get())
        data->UpdateGameSpeed();
    else
        engine::Time::SetTimeScale(1);
}

void TutorialManager::StartIngameTimer() {
    isStartTimer = true;
    timer = 0;
}

void TutorialManager::EndTutorial() {
    // From here on Start finds IsNewGame false and removes the manager in every scene.
    if (PlayerResources* player = PlayerResources::Instance.Get()) player->IsNewGame = false;
    SaveFlags();
}

void TutorialManager::OpenUpgradeTut() {
    // Makes Update choose UpgradeStep over MainMenuStep in the main menu. IsNewGame must still be
    // true for that, or Start removes the manager first.
    if (PlayerResources* player = PlayerResources::Instance.Get()) player->IsShowUpgradeTut = true;
    SaveFlags();
}

// Names are matched exactly, and a new operation needs its own branch here. "Hide" never arrives,
// since TutorialItemUI::RunActions deals with it on the panel.
bool TutorialManager::RunOperation(const std::string& name) {
    if (name == "NextTutorialStep")
        NextTutorialStep();
    else if (name == "ContinueGame")
        ContinueGame();
    else if (name == "StartIngameTimer")
        StartIngameTimer();
    else if (name == "EndTutorial")
        EndTutorial();
    else if (name == "OpenUpgradeTut")
        OpenUpgradeTut();
    else
        return false;
    return true;
}

}  // namespace Quarlow::UI
