/*
 * Counts a timer down on unscaled frame time and, when it runs out, adds one energy to
 * PlayerResources and tells the open menu. Awake claims the thread's single Instance and takes the
 * first interval from IngameData, so the tuning data should be set before it runs. Game speed goes
 * through the engine's time scale, which the countdown ignores.
 */
#include "core/GameData.h"

#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace Quarlow::TowerDefense {

thread_local engine::WeakRef<GameData> GameData::Instance;

void GameData::Awake() {
    if (Instance && Instance.Get() != this) {
        // A second instance destroys its own object and leaves early, so the first keeps Instance
        // and its running timer.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (!IngameData) engine::Log::Warning("GameData has no tuning data; energy will not refill");
    timer = SecondsPerEnergy();
}

float GameData::SecondsPerEnergy() const {
    return IngameData ? static_cast<float>(IngameData->MINUTES_PER_ENERGY) * 60.0f : 0.0f;
}

void GameData::Update() {
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player || !IngameData) return;
    EnergyDisplay* menu = mainMenuDisplay.Get();
    // At or above the cap the timer is left untouched, so the countdown later resumes from the
    // time it had left.
    if (player->Energy < IngameData->MAX_ENERGY) {
        timer -= engine::Time::unscaledDeltaTime();
        if (timer <= 0) {
            player->Energy = SaturatingAdd(player->Energy, 1);
            // A full interval restarts whatever the overshoot, so one frame grants at most one
            // point.
            timer = SecondsPerEnergy();
            if (menu) menu->RefreshResources();
        }
        if (menu) menu->ShowEnergyCountdown(timer);
    } else if (menu) {
        menu->HideEnergyCountdown();
    }
}

void GameData::SetGameSpeed(GameSpeed speed) {
    CurrentGameSpeed = speed;
    UpdateGameSpeed();
}

void GameData::UpdateGameSpeed() {
    engine::Time::SetTimeScale(CurrentGameSpeed == GameSpeed::x2 ? 2.0f : 1.0f);
}

void GameData::InitStageData() {
    FixSaveData();
}

void GameData::FixSaveData() {
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return;
    auto& records = player->LevelInfos;
    // The first record decides for all of them; once renumbered it holds 1, so a repeated call
    // changes nothing.
    if (records.empty() || records.front().LevelId != 0) return;
    for (std::size_t i = 0; i < records.size(); ++i) records[i].LevelId = static_cast<int>(i) + 1;
}

void GameData::SetEnergyTimeLeft(float timeLeft) {
    timer = timeLeft;
}

}  // namespace Quarlow::TowerDefense
