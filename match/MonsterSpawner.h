#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/StageData.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "match/LevelData.h"
#include "match/WaveBarView.h"
#include "match/WaveMonsterData.h"

namespace Quarlow::TowerDefense {

class Tower;

// Turns the level's spawn plan into spawn groups on a clock: one sorted table of start and stop
// events, run once in a campaign match and over and over, ever stronger, in endless mode.
class MonsterSpawner : public engine::Behaviour, public GameEventListener<BossKilledEvent> {
public:
    static constexpr float SPAWN_START_DELAY = 3;
    static constexpr std::string_view SPAWN_ACTION = "SpawnMonster";

    enum class SpawnerTimeType : int {
        Start = 0,
        End = 1,
    };

    // One event of the table.
    struct SpawnerTimeDetail {
        float Time = 0;
        SpawnerTimeType Type = SpawnerTimeType::Start;
        // The entry of the level's plan itself; events of one entry are matched by identity.
        WaveMonsterData* MonsterData = nullptr;
        // Start events: the group the latest firing made.
        engine::WeakRef<engine::GameObject> SubSpawnObject;
        bool IsBoss = false;
        // Start events: the endless pass of the latest firing; -1 before the first.
        int StartedInPass = -1;
        // End events: the index of their entry's Start in the table (-1 for none), so a stop
        // costs the same however long the plan is.
        int StartIndex = -1;

        SpawnerTimeDetail(float time, SpawnerTimeType type, WaveMonsterData* monsterData,
                          bool isBoss)
            : Time(time), Type(type), MonsterData(monsterData), IsBoss(isBoss) {}
    };

    engine::Transform* monsterGroundSpawnTransform = nullptr;
    engine::Transform* monsterFlySpawnTransform = nullptr;
    engine::WeakRef<Tower> towerBase;
    LevelData* currentLevel = nullptr;
    engine::content::TemplateRef subSpawnerObject;
    LevelData* endlessLevel = nullptr;
    bool isSpawning = false;
    float timer = 0;
    float currentImportantTime = 0;
    int currentTimeIteration = 0;
    std::vector<SpawnerTimeDetail> importantTimeList;
    engine::WeakRef<WaveBarView> waveBarUI;
    engine::WeakRef<engine::Text> levelText;
    engine::WeakRef<engine::Text> timerText;
    engine::WeakRef<engine::GameObject> monsterCooldownTimerObject;
    float endlessModifier = 0;
    float modifierPerWave = 1.5f;
    bool isBossSpawn = false;
    float bossTimer = 0;
    // Kept for the designers' wave descriptions; no rule fills or reads them.
    WaveData waveData;
    MonsterInWave monsterInWave;
    // The campaign to pick the selected level from.
    StageData* stageData = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // The delayed action "SpawnMonster": the clock starts.
    void SpawnMonster();
    void CampaignSpawn();
    void EndlessSpawn();
    void OnEvent(BossKilledEvent eventType) override;
    // Sent by the front end when the application gains or loses focus.
    void OnApplicationFocus(bool hasFocus);

    // Builds the time table of `level` (empty for none): filler start, boss start, then each
    // timed entry's start and end, stably sorted by time; each End knows its Start.
    static std::vector<SpawnerTimeDetail> BuildTimeTable(LevelData* level);
    // Floats as the debug texts and group names show them: shortest form that reads back.
    static std::string FormatFloat(float value);

    // The endless pass now running, from 0.
    int CurrentPass() const { return pass_; }
    // Start events fired in the current pass, and Start events per pass (the HUD's waves).
    int WavesStarted() const { return wavesStarted_; }
    int WavesPerPass() const { return wavesPerPass_; }

private:
    // Fires every due event; `endless` wraps the table instead of finishing it.
    void ProcessDueEvents(bool endless);
    void FireEvent(SpawnerTimeDetail& detail, bool endless);
    void StartGroup(SpawnerTimeDetail& detail, bool endless);
    void StopGroup(const SpawnerTimeDetail& detail);
    engine::GameObject* CreateGroup(engine::Transform* parent, const std::string& name);
    LevelData* SelectedCampaignLevel() const;
    void SendWaveUpdate();
    void UpdateWaveBar();
    void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value);
    // The running clock's text (the time, or endless mode's modifier), where frames are shown.
    void ShowClock(float value);

    int pass_ = 0;
    int wavesStarted_ = 0;
    int wavesPerPass_ = 0;
};

}  // namespace Quarlow::TowerDefense
