#pragma once

#include <string>
#include <string_view>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/LevelInfo.h"
#include "core/StageData.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::TowerDefense {

// Decides a campaign match's outcome and moves the player on: watches whether the tower was hit
// and whether the boss countdown ran out, records the stars and unlocks when the boss is dead,
// and carries the result popups' three leaving actions.
class GameManager : public engine::Behaviour,
                    public GameEventListener<BossKilledEvent>,
                    public GameEventListener<TowerLossHealthEvent>,
                    public GameEventListener<IsOutOfExtraTimeEvent> {
public:
    static constexpr std::string_view BOSS_KILLED_ACTION = "BossKilled";
    static constexpr float BOSS_KILLED_DELAY = 2;

    static thread_local engine::WeakRef<GameManager> Instance;

    // Authored: every full 10 add health to each character's stat copy (the match level).
    int Level = 0;
    // Authored: the campaign; when unset, the scene spawner's campaign.
    StageData* stageData = nullptr;
    bool isTowerHit = false;
    bool isWithinTimer = true;

    static void Describe(engine::content::Schema<GameManager>& s);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnEvent(BossKilledEvent eventType) override;
    void OnEvent(TowerLossHealthEvent eventType) override;
    void OnEvent(IsOutOfExtraTimeEvent eventType) override;

    // The victory step, run 2 s after the boss died.
    void BossKilled();
    // The result popups' buttons.
    void NextLevel();
    void RestartScene();
    void OpenMainMenuScene();

    // Stars of a won match: the win, "Full HP", "Win fast".
    int StarCount() const;
    // A leaving action has started loading a scene; later presses do nothing.
    bool IsLeaving() const { return isLeaving_; }

private:
    StageData* Campaign() const;
    // Writes this match's result into the player's record of `won`; returns its level id.
    int RecordWin(LevelInfo& won);
    void UnlockNextLevel();
    bool HasEnergyForCampaign(bool closeAllPopup) const;
    // Starts loading `scene`; false (and nothing changes) when the scene cannot be built.
    bool Leave(const std::string& scene, bool inBackground);

    bool isInstance_ = false;
    bool victoryStarted_ = false;
    bool isLeaving_ = false;
};

}  // namespace Quarlow::TowerDefense
