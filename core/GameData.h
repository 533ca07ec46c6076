#pragma once

#include <chrono>
#include <string>

#include "core/AbilityTreeData.h"
#include "core/EnergyDisplay.h"
#include "core/GameMode.h"
#include "core/InGameData.h"
#include "core/StageData.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

// The game-wide state: the player's choice of stage, level, mode and speed, the login time, the
// authored tuning, and the energy refill that runs on real time in every scene.
class GameData : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<GameData> Instance;

    // Authored; the content store owns the record for the whole run.
    InGameData* IngameData = nullptr;
    // The authored campaign.
    StageData* Stage = nullptr;
    // The authored ability tree; none in content without one.
    const AbilityTreeDataList* AbilityTreeList = nullptr;
    // Sprites are named as the widgets name them; the front end looks them up.
    std::string NotMaxLevelBorderSprite;
    std::string MaxLevelBorderSprite;
    engine::Color NotMaxLevelTextColor;
    engine::Color MaxLevelTextColor;
    std::string LevelLockedSprite;
    std::string LevelSelectedSprite;
    std::string LevelUnlockedSprite;
    engine::Color LevelSelectedTextColor;
    engine::Color LevelUnlockedTextColor;

    int SelectedStage = 0;
    int SelectedLevel = 0;
    int CurrentLevelId = 0;
    engine::WeakRef<engine::GameObject> TestTarget;
    GameMode SelectedMode = GameMode::Campaign;
    GameSpeed CurrentGameSpeed = GameSpeed::x1;
    std::chrono::system_clock::time_point LoginTime{};
    // Seconds until the next energy point.
    float timer = 0;
    bool PlayerLoginWithAccount = false;
    bool isUpdateStageData = true;

    // The open main menu, if any; it sets this itself while it is open.
    engine::WeakRef<EnergyDisplay> mainMenuDisplay;

    void Awake() override;
    void Update() override;

    void SetGameSpeed(GameSpeed speed);
    // Resumes the fight at the player's speed (after a pause, for instance).
    void UpdateGameSpeed();
    // Run once after the save is loaded.
    void InitStageData();
    // Old saves kept every level record with id 0; they are renumbered 1, 2, 3, ... in order.
    void FixSaveData();
    void SetEnergyTimeLeft(float timeLeft);

private:
    float SecondsPerEnergy() const;
};

}  // namespace Quarlow::TowerDefense
