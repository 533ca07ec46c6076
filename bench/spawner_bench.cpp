// The wave spawner against plans of many entries, in the shipped "Gameplay" scene: a level whose
// timed entries all fall in the same 20 s window, each releasing one goblin and stopping half a
// second later, run at 1/60 s frames until the window has passed. Reported per entry, so a cost
// that stays flat from a small plan to the largest a level may hold is linear in the plan's
// length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "FightScene.h"
#include "core/PlayerResources.h"
#include "engine/Log.h"

using namespace Quarlow::TowerDefense;
using fight_bench::FightScene;

namespace {

constexpr float WINDOW_START = 1;
constexpr float WINDOW_SECONDS = 20;

std::string LevelWith(int entries) {
    std::string list;
    list.reserve(static_cast<std::size_t>(entries) * 160);
    for (int i = 0; i < entries; ++i) {
        const float start =
            WINDOW_START + WINDOW_SECONDS * static_cast<float>(i) / static_cast<float>(entries);
        if (i) list += ", ";
        list += R"({"MonsterObjectData": "monsters/goblin", "TimeStartSpawning": )" +
                std::to_string(start) + R"(, "TimeEndSpawning": )" + std::to_string(start + 0.5f) +
                R"(, "SpawnIterationTime": 0, "SpawnAmount": 1})";
    }
    // The boss never comes within the run, so nothing ends the match early.
    return R"({"type": "LevelData", "id": "levels/stage_1/level_01", "data": {"LevelId": 1,
        "StatsModifier": 1,
        "BaseMonsterData": {"MonsterObjectData": "monsters/goblin", "TimeStartSpawning": 0,
                            "SpawnIterationTime": 0, "SpawnAmount": 1},
        "BossData": {"MonsterObjectData": "monsters/warlord", "TimeStartSpawning": 100000,
                     "SpawnAmount": 1},
        "MonsterInLevelData": [)" +
           list + "]}}";
}

// Plays the plan of `entries` through its window; wall seconds of the frames, or the reason the
// run is no measure in `error`.
double RunPlan(int entries, std::string& error) {
    FightScene scene;
    scene.Load({BRINDLE_DATA_DIR}, {{"assets/levels/stage_1/level_01.json", LevelWith(entries)}});
    // The window's looks and the build settings are not the loader's; anything else is.
    for (const auto& p : scene.db().problems()) {
        if (p.file.rfind("art/", 0) == 0 || p.file.rfind("settings/", 0) == 0) continue;
        error = p.ToString();
        return 0;
    }
    if (!scene.Start(GameMode::Campaign, 0, 0)) {
        error = "the shipped scene with the long plan did not start";
        return 0;
    }
    scene.HoldTower();
    // Met kinds are not announced: an announcement would pause the clock.
    for (const char* kind : {"monsters/goblin", "monsters/warlord"})
        if (const MonsterData* m = scene.db().Get<MonsterData>(kind))
            PlayerResources::Instance->EncounterMonsterId.push_back(m->MonsterId);
    MonsterSpawner* spawner = scene.Spawner();
    const auto from = std::chrono::steady_clock::now();
    while (spawner->timer < WINDOW_START + WINDOW_SECONDS + 1) {
        scene.Frame(fight_bench::MATCH_FRAME);
        // Level-ups come one after the other here; no one is there to answer them.
        if (engine::Time::timeScale() == 0) {
            if (auto* popups = Quarlow::UI::PopupManager::Instance.Get()) popups->CloseAllPopup();
            engine::Time::SetTimeScale(1);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    if (spawner->currentTimeIteration < 2 * entries)
        error = "the plan stopped at " + std::to_string(spawner->timer) + " s";
    return seconds;
}

// The same window with an empty plan is run beside each plan and taken off, so the figure is what
// the entries add: the scene's own frames cost the same at every size.
void BM_SpawnerPerEntry(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    engine::Log::SetEcho(false, false);
    double added = 0;
    for (auto _ : state) {
        std::string error;
        const double empty = RunPlan(0, error);
        const double full = RunPlan(entries, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        added += full - empty;
    }
    state.counters["us_per_entry"] = benchmark::Counter(
        added * 1e6 / (static_cast<double>(entries) * static_cast<double>(state.iterations())));
}
BENCHMARK(BM_SpawnerPerEntry)
    ->Arg(100)
    ->Arg(static_cast<int>(LevelData::MAX_TIMED_ENTRIES))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
