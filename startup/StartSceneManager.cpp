/*
 * Polls two start-up services each frame and, once both are ready or the wait runs out, completes
 * start-up and schedules the scene change. Update calls WaitOrGiveUp until InitComplete sets
 * completed_, which ends the polling. The player record is looked up twice: for the bookkeeping,
 * then again when the delayed LoadScene picks the scene.
 */
#include "startup/StartSceneManager.h"

#include <chrono>

#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "progress/LoginBookkeeping.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"

using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::STATIC_VALUE;

namespace {

// A reference that yields no service counts as not ready, so a missing service uses up the whole
// time limit.
bool Ready(const engine::WeakRef<StartupService>& service) {
    const StartupService* s = service.Get();
    return s && s->InitComplete();
}

std::string Seconds(double s) {
    return Analytics::Number(s);
}

}  // namespace

void StartSceneManager::Update() {
    if (completed_) return;
    WaitOrGiveUp();
}

void StartSceneManager::WaitOrGiveUp() {
    if (Ready(analyticsManager) && Ready(googlePlayManager)) {
        InitComplete();
        return;
    }
    // Real time: a service's answer does not speed up with the game.
    const double now = engine::Time::unscaledTime();
    // A negative value means the wait has not begun. With a limit of 10 and a first check at 3.0,
    // start-up gives up on the first frame at or after 13.0.
    if (waitStart_ < 0) waitStart_ = now;
    const double limit = BuildSettings::Current()->StartupServiceTimeoutSeconds;
    if (now - waitStart_ < limit) return;
    for (const auto* field : {&analyticsManager, &googlePlayManager}) {
        if (Ready(*field)) continue;
        const StartupService* s = field->Get();
        const std::string name = s ? s->ServiceName()
                                   : (field == &analyticsManager ? "analytics (not in the scene)"
                                                                 : "sign-in (not in the scene)");
        engine::Log::Warning("Start-up goes on without " + name + ": not ready after " +
                             Seconds(limit) + " s");
    }
    InitComplete();
}

void StartSceneManager::InitComplete() {
    // This method is public, so the guard keeps a second call from scheduling another scene load.
    if (completed_) return;
    completed_ = true;
    engine::Application::SetTargetFrameRate(60);
    GameData* game = gameData.Get() ? gameData.Get() : GameData::Instance.Get();
    const auto now = std::chrono::system_clock::now();
    if (game) {
        game->LoginTime = now;
        game->InitStageData();
    }
    if (PlayerResources* player = PlayerResources::Instance.Get())
        LoginBookkeeping::Run(*player, game, now);
    Invoke("LoadScene", SCENE_CHANGE_DELAY, [this] { LoadScene(); });
}

void StartSceneManager::LoadScene() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    // Without a player record the tutorial opens, as for a new player.
    const bool newPlayer = !player || player->IsNewGame;
    engine::World::Current().scenes().LoadScene(
        std::string(newPlayer ? STATIC_VALUE::TUTORIAL_SCENE : STATIC_VALUE::MAINMENU_SCENE));
}
