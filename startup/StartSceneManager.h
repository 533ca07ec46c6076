#pragma once

#include <string>

#include "core/GameData.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "startup/StartupService.h"

// The start scene's conductor: waits until analytics and sign-in are ready, then finishes the
// start-up once (login time, the save's repair, the day's bookkeeping) and two seconds later
// opens the tutorial for a new player, else the main menu. A service that is not ready within
// the build's time-out is named in the log and start-up goes on without it.
class StartSceneManager : public engine::Behaviour {
public:
    static constexpr float SCENE_CHANGE_DELAY = 2.0f;

    engine::WeakRef<StartupService> analyticsManager;
    engine::WeakRef<StartupService> googlePlayManager;
    // The game-wide state; when the scene names none, the live instance.
    engine::WeakRef<Quarlow::TowerDefense::GameData> gameData;

    void Update() override;
    void InitComplete();
    void LoadScene();

    bool completed() const { return completed_; }

private:
    void WaitOrGiveUp();

    bool completed_ = false;
    double waitStart_ = -1;
};
