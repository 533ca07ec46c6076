/*
 * Plays a level's spawn plan against a clock. Start picks the level for the mode, builds a table
 * of start and stop events sorted by time, and schedules SpawnMonster, which lets the clock run.
 * Update then advances `timer`, and ProcessDueEvents fires each due event, starting or stopping a
 * SubSpawner group. A campaign match goes through the table once, while endless mode repeats it
 * with a growing modifier. Stop events find their start by index, so the table must not be
 * reordered after it is built.
 */
#include "match/MonsterSpawner.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "core/FrameDisplay.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/content/ContentDatabase.h"
#include "match/SubSpawner.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {

// Without game data the spawner plays as a campaign match, the same default GameManager uses.
GameMode SelectedMode() {
    GameData* data = GameData::Instance.Get();
    return data ? data->SelectedMode : GameMode::Campaign;
}

int CurrentLevelId() {
    GameData* data = GameData::Instance.Get();
    return data ? data->CurrentLevelId : 0;
}

}  // namespace

// Gives the shortest text that reads back as the same float, whatever the locale: 2.0f becomes "2"
// and 12.5f becomes "12.5". No terminator is written, so res.ptr marks the end.
std::string MonsterSpawner::FormatFloat(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// The table points into `level`, so the level must outlive it and MonsterInLevelData must not grow
// while it is in use.
std::vector<MonsterSpawner::SpawnerTimeDetail> MonsterSpawner::BuildTimeTable(LevelData* level) {
    std::vector<SpawnerTimeDetail> table;
    if (!level) return table;
    table.emplace_back(level->BaseMonsterData.TimeStartSpawning, SpawnerTimeType::Start,
                       &level->BaseMonsterData, false);
    table.emplace_back(level->BossData.TimeStartSpawning, SpawnerTimeType::Start, &level->BossData,
                       true);
    for (WaveMonsterData& entry : level->MonsterInLevelData) {
        table.emplace_back(entry.TimeStartSpawning, SpawnerTimeType::Start, &entry, false);
        table.emplace_back(entry.TimeEndSpawning, SpawnerTimeType::End, &entry, false);
    }
    // The sort must be stable: at equal times the base entry stays before the boss and the boss
    // before timed entries, and an entry whose start and end coincide still starts before it
    // stops.
    std::stable_sort(
        table.begin(), table.end(),
        [](const SpawnerTimeDetail& a, const SpawnerTimeDetail& b) { return a.Time < b.Time; });
    // Built after the sort, because sorting moves the entries and would make earlier indices
    // wrong.
    std::unordered_map<const WaveMonsterData*, int> firstStart;
    firstStart.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].Type == SpawnerTimeType::Start)
            firstStart.try_emplace(table[i].MonsterData, static_cast<int>(i));
    for (SpawnerTimeDetail& d : table) {
        if (d.Type != SpawnerTimeType::End) continue;
        auto it = firstStart.find(d.MonsterData);
        // With base at 0, boss at 60 and one entry from 10 to 30, the order is base, start, end,
        // boss, and the end at index 2 gets StartIndex 1.
        d.StartIndex = it == firstStart.end() ? -1 : it->second;
    }
    return table;
}

void MonsterSpawner::OnEnable() {
    EventRegister::EventStart<BossKilledEvent>(this);
}

void MonsterSpawner::OnDisable() {
    EventRegister::EventStop<BossKilledEvent>(this);
}

// Null when there is no game data, no campaign, no such level, or a level without a plan. Start
// then keeps the level set in the scene.
LevelData* MonsterSpawner::SelectedCampaignLevel() const {
    GameData* data = GameData::Instance.Get();
    if (!data || !stageData) return nullptr;
    LevelInfo* info = stageData->Find(data->SelectedStage, data->SelectedLevel);
    return info ? info->Level : nullptr;
}

void MonsterSpawner::Start() {
    const GameMode mode = SelectedMode();
    const engine::Scene* scene = gameObject()->scene();
    const bool tutorial = scene && scene->name() == STATIC_VALUE::TUTORIAL_SCENE;
    if (mode == GameMode::Campaign && !tutorial) {
        // Replaces the authored countdown; the tutorial keeps its own.
        bossTimer = CommonFunction::Tuning().THIRD_STAR_TIMER;
        if (LevelData* selected = SelectedCampaignLevel()) {
            currentLevel = selected;
        } else {
            engine::Log::Warning("The selected level has no spawn plan; the scene's level plays");
        }
        GameData* data = GameData::Instance.Get();
        // Counts levels from 1 over the whole campaign. If a stage had 10 levels, stage 1 level 2
        // would show 1 * 10 + 2 + 1 = 13.
        const int shown =
            PlayerResources::Instance && data
                ? data->SelectedStage * StageData::LEVELS_PER_STAGE + data->SelectedLevel + 1
                : 1;
        SetText(levelText, std::to_string(shown));
        // Must come before the event below, which reads the id back through CurrentLevelId.
        if (data) data->CurrentLevelId = currentLevel ? currentLevel->LevelId : 0;
        Analytics::Sink().ProgressionEvent(ProgressionStatus::Start,
                                           std::to_string(CurrentLevelId()), "", std::nullopt);
    } else if (mode == GameMode::Campaign) {
        SetText(levelText, "1");
        Analytics::Sink().ProgressionEvent(ProgressionStatus::Start, "Tutorial", "", std::nullopt);
    } else {
        // The scene's own level is dropped even when endlessLevel is null; the error below is then
        // logged and the table stays empty.
        currentLevel = endlessLevel;
        if (WaveBarView* bar = waveBarUI.Get()) bar->DisableBar();
    }
    if (!currentLevel) engine::Log::Error("MonsterSpawner has no level to play; nothing spawns");

    importantTimeList = BuildTimeTable(currentLevel);
    currentTimeIteration = 0;
    currentImportantTime = importantTimeList.empty() ? 0 : importantTimeList.front().Time;
    // Only starts count as waves, so a table of base, boss and one timed entry has four events but
    // three waves.
    wavesPerPass_ = static_cast<int>(
        std::count_if(importantTimeList.begin(), importantTimeList.end(),
                      [](const SpawnerTimeDetail& d) { return d.Type == SpawnerTimeType::Start; }));
    SendWaveUpdate();

    // Until this delay ends isSpawning is false and `timer` stands still, so plan times count from
    // the end of the delay.
    Invoke(std::string(SPAWN_ACTION), SPAWN_START_DELAY, [this] { SpawnMonster(); });
    AudioManager::Instance()->PlayEffectSound("gamestart");
}

void MonsterSpawner::SpawnMonster() {
    isSpawning = true;
    if (engine::GameObject* countdown = monsterCooldownTimerObject.Get())
        countdown->SetActive(true);
}

void MonsterSpawner::Update() {
    // Runs apart from isSpawning, because a campaign table can be used up, which ends the
    // spawning, while the boss is still alive.
    if (isBossSpawn) {
        bossTimer -= engine::Time::deltaTime();
        if (bossTimer <= 0) {
            // Cleared before the event, so the countdown reports its end only once.
            isBossSpawn = false;
            IsOutOfExtraTimeEvent::Trigger();
        }
    }
    if (!isSpawning) return;
    if (SelectedMode() == GameMode::Endless) {
        EndlessSpawn();
    } else {
        CampaignSpawn();
    }
}

void MonsterSpawner::CampaignSpawn() {
    timer += engine::Time::deltaTime();
    ShowClock(timer);
    UpdateWaveBar();
    ProcessDueEvents(false);
}

void MonsterSpawner::EndlessSpawn() {
    timer += engine::Time::deltaTime();
    UpdateWaveBar();
    ProcessDueEvents(true);
    // Endless mode shows the modifier in place of the time, and does so after the events so that a
    // rise in this frame is visible at once.
    ShowClock(endlessModifier);
}

void MonsterSpawner::ProcessDueEvents(bool endless) {
    // An empty table has no front entry to read, so spawning ends here.
    if (importantTimeList.empty()) {
        isSpawning = false;
        return;
    }
    // Content whose whole table lies at time 0 would wrap forever: one wrap per frame at most.
    bool wrapped = false;
    // A loop, not a single test, so a long frame catches up in order: if `timer` jumps from 9.9 to
    // 10.5, events at 10 and 10.2 both fire.
    while (timer >= currentImportantTime) {
        FireEvent(importantTimeList[static_cast<std::size_t>(currentTimeIteration)], endless);
        currentTimeIteration += 1;
        if (currentTimeIteration >= static_cast<int>(importantTimeList.size())) {
            if (!endless) {
                // Must return here, since currentTimeIteration is now one past the last entry.
                isSpawning = false;
                return;
            }
            currentTimeIteration = 0;
            timer = 0;
            // Grows by a fixed step per pass: from 0 with a step of 0.5, the third pass runs at 1.
            endlessModifier += modifierPerWave;
            // The new number makes the StartedInPass marks of the previous pass stale, so
            // StopGroup does not act on its groups.
            pass_ += 1;
            wavesStarted_ = 0;
            SendWaveUpdate();
            currentImportantTime = importantTimeList.front().Time;
            if (wrapped) return;
            wrapped = true;
            continue;
        }
        currentImportantTime =
            importantTimeList[static_cast<std::size_t>(currentTimeIteration)].Time;
    }
}

void MonsterSpawner::FireEvent(SpawnerTimeDetail& detail, bool endless) {
    if (detail.Type == SpawnerTimeType::End) {
        StopGroup(detail);
    } else {
        StartGroup(detail, endless);
    }
}

void MonsterSpawner::StopGroup(const SpawnerTimeDetail& detail) {
    // Covers the -1 that BuildTimeTable writes when an end has no start.
    if (detail.StartIndex < 0 || detail.StartIndex >= static_cast<int>(importantTimeList.size()))
        return;
    const SpawnerTimeDetail* start =
        &importantTimeList[static_cast<std::size_t>(detail.StartIndex)];
    // A stop whose start has not fired in this pass (an end time before the start time) has
    // nothing to stop; in endless mode it must not stop the previous pass's group either.
    if (start->StartedInPass != pass_) return;
    engine::GameObject* group = start->SubSpawnObject.Get();
    // The group may be gone by its end time; then there is nothing left to stop.
    SubSpawner* sub = group ? group->GetComponent<SubSpawner>() : nullptr;
    if (sub) sub->CancelSpawn(false);
}

engine::GameObject* MonsterSpawner::CreateGroup(engine::Transform* parent,
                                                const std::string& name) {
    // Without a spawn point the group is placed under the spawner itself.
    engine::GameObject* parentObject = parent ? parent->gameObject() : gameObject();
    engine::GameObject* group = nullptr;
    engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (db && !subSpawnerObject.empty()) group = db->Instantiate(subSpawnerObject.id, parentObject);
    if (!group) {
        // A plain group works the same; the template only carries authored extras.
        group = engine::GameObject::Create(name, parentObject);
        group->AddComponent<SubSpawner>();
    }
    group->SetName(name);
    // StartGroup uses the component without a null test, so a template that lacks one must get it
    // here.
    if (!group->GetComponent<SubSpawner>()) group->AddComponent<SubSpawner>();
    return group;
}

void MonsterSpawner::StartGroup(SpawnerTimeDetail& detail, bool endless) {
    WaveMonsterData* entry = detail.MonsterData;
    MonsterData* kind = entry ? entry->MonsterObjectData : nullptr;
    if (!kind) {
        engine::Log::Warning("A spawn entry at " + FormatFloat(detail.Time) +
                             " s names no monster; skipped");
        return;
    }
    engine::Transform* parent =
        kind->IsFly() ? monsterFlySpawnTransform : monsterGroundSpawnTransform;
    // The name joins monster id and start time: monster 3 at 12.5 s gives "3 12.5".
    engine::GameObject* group =
        CreateGroup(parent, std::to_string(kind->MonsterId) + " " + FormatFloat(detail.Time));
    // The endless modifier is added, not multiplied: a level at 1 with an endless modifier of 0.5
    // spawns at 1.5. currentLevel cannot be null here, since without a level the table is empty.
    const float modifier = currentLevel->StatsModifier + (endless ? endlessModifier : 0.0f);
    group->GetComponent<SubSpawner>()->Initialization(*entry, parent, modifier, towerBase.Get(),
                                                      detail.IsBoss);
    // Remembered for the matching stop event. In endless mode the next pass overwrites it, so the
    // table then refers only to the newer group.
    detail.SubSpawnObject = group;
    detail.StartedInPass = pass_;

    if (PlayerResources* player = PlayerResources::Instance.Get()) {
        auto& met = player->EncounterMonsterId;
        // The list belongs to the player, not the match, so a kind already met is not announced
        // again.
        if (std::find(met.begin(), met.end(), kind->MonsterId) == met.end()) {
            met.push_back(kind->MonsterId);
            NewMonsterUIEvent::Trigger(kind);
        }
    }
    if (detail.IsBoss) {
        // The countdown belongs to the campaign's time star, so an endless boss does not start it.
        if (!endless) isBossSpawn = true;
        BossEncounterUIEvent::Trigger(kind);
    }
    wavesStarted_ += 1;
    SendWaveUpdate();
}

void MonsterSpawner::UpdateWaveBar() {
    WaveBarView* bar = waveBarUI.Get();
    // The bar measures the clock against the boss's start time, not against the end of the table.
    if (bar && currentLevel) bar->UpdateTimer(timer, currentLevel->BossData.TimeStartSpawning);
}

void MonsterSpawner::SendWaveUpdate() {
    WaveUpdateUIEvent::Trigger(wavesStarted_, wavesPerPass_);
}

void MonsterSpawner::OnEvent(BossKilledEvent) {
    // In endless mode the table goes on after a boss falls.
    if (SelectedMode() == GameMode::Endless) return;
    if (GameData* data = GameData::Instance.Get()) {
        data->SetGameSpeed(GameSpeed::x1);
    } else {
        // Without game data there is no speed setting to change, so the engine's time scale is
        // reset directly.
        engine::Time::SetTimeScale(1);
    }
    // Stops further table events only; groups that have already started are not cancelled here.
    isSpawning = false;
    PlayerResources* player = PlayerResources::Instance.Get();
    Analytics::Sink().ResourceEvent(ResourceFlow::Source, "coin",
                                    static_cast<float>(player ? player->Gold : 0),
                                    std::to_string(CurrentLevelId()), "coin");
}

void MonsterSpawner::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    Analytics::Sink().DesignEvent(Analytics::Join({"game_back", std::to_string(CurrentLevelId())}));
}

void MonsterSpawner::ShowClock(float value) {
    // Formatted every frame for the screen alone.
    if (FrameDisplay::Shown()) SetText(timerText, FormatFloat(value));
}

void MonsterSpawner::SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    // A text that is unset or gone is skipped, so a scene without these labels still plays.
    if (engine::Text* t = text.Get()) t->text = value;
}

}  // namespace Quarlow::TowerDefense
