// A late match in the shipped "Gameplay" scene built from data/: ten slot skills of every firing
// kind at level 5, three sub-towers on the tower's mount points, twenty summoned units and drones,
// and 300 monsters walking in, topped up as they fall. Measures one world frame holding exactly one
// physics step (0.02 s at time scale 1), median over many steps, on the calling thread; then
// prints the figure against its target (PASS / MISSED) and what the skills did meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FightScene.h"
#include "StressField.h"
#include "battle/SkillData.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "core/DamageLedger.h"
#include "skills/SkillBag.h"
#include "skills/SkillSlot.h"

using namespace Quarlow::TowerDefense;
using fight_bench::FightScene;
using fight_bench::StressField;

namespace {

constexpr int MONSTERS = 300;
constexpr int SKILL_LEVEL = 5;
constexpr int WARMUP_STEPS = 250;  // 5 s: every unit of the summon skills is out
// Also the fixed iteration count of the benchmark, so a run covers 1500 × 0.02 s = 30 s of game
// time after the warm-up.
constexpr int STEPS = 1500;
constexpr double STEP_TARGET_MS = 3.0;

// Ten firing skills: bolts, meteors, laser, rocket, black hole, thunder, mines, walls.
const std::vector<std::string> FIRING_SKILLS = {
    "skills/firebolt",  "skills/icebolt",   "skills/meteor_shower", "skills/laser",
    "skills/rocket",    "skills/blackhole", "skills/thunder_cloud", "skills/mines",
    "skills/fire_wall", "skills/thorn_wall"};
const std::vector<std::string> TURRETS = {"skills/arrow_turret", "skills/cannon_turret",
                                          "skills/frost_turret"};
// Four squads of three and four pairs of drones: twenty units.
const std::vector<std::string> UNIT_SKILLS = {"skills/militia", "skills/militia", "skills/militia",
                                              "skills/militia", "skills/drones",  "skills/drones",
                                              "skills/drones",  "skills/drones"};

using Clock = std::chrono::steady_clock;

// Filled in as a local during the run and copied out at the end, so a half-filled one is never
// printed. The times are in milliseconds.
struct Result {
    double medianMs = 0, p90Ms = 0, maxMs = 0;
    long steps = 0;
    int slots = 0, subTowers = 0, units = 0;
    int aliveMin = 0, aliveMax = 0;
    long long skillDamage = 0;
    int skillKills = 0;
};
// Stays empty unless a run gets through to its last line; main takes that as the sign of failure.
// With repetitions, the latest complete run overwrites the earlier ones.
std::optional<Result> result;

// Returns false once the state is marked as skipped; the caller must then leave the benchmark
// without entering the timed loop.
bool Take(Tower& tower, engine::content::ContentDatabase& db, const std::string& id,
          benchmark::State& state) {
    const SkillData* skill = db.Get<SkillData>(id);
    if (!skill) {
        state.SkipWithError(("no skill " + id).c_str());
        return false;
    }
    tower.AddLinkedTower(skill);
    return true;
}

// The order matters: the scene starts, the tower takes its skills, one frame passes, the slots are
// levelled, the field is filled, and the warm-up runs before anything is measured.
void BM_LateMatchStep(benchmark::State& state) {
    Result r;
    FightScene scene;
    // Content problems are reported as a counter and do not stop the run.
    const std::size_t problems = scene.Load({BRINDLE_DATA_DIR});
    state.counters["content_problems"] = static_cast<double>(problems);
    if (!scene.Start(GameMode::Campaign, 0, 0)) {
        state.SkipWithError("the Gameplay scene did not come up");
        return;
    }
    MonsterSpawner* spawner = scene.Spawner();
    if (!spawner) {
        state.SkipWithError("no MonsterSpawner in the scene");
        return;
    }
    // With its object inactive the spawner sends no waves of its own, so the field alone sets the
    // number of monsters. The object must stay alive, because the field is built with it.
    spawner->gameObject()->SetActive(false);
    scene.Frame(fight_bench::MATCH_FRAME);
    Tower* tower = scene.HoldTower();
    if (!tower || !tower->skillBag) {
        state.SkipWithError("no Tower with a skill bag in the scene");
        return;
    }
    // A repeated id is taken again each time it is listed: 10 + 3 + 8 entries make 21 calls.
    for (const auto* list : {&FIRING_SKILLS, &TURRETS, &UNIT_SKILLS})
        for (const std::string& id : *list)
            if (!Take(*tower, scene.db(), id, state)) return;
    scene.Frame(fight_bench::MATCH_FRAME);  // the slots' first frame
    for (const auto& ref : static_cast<SkillBag*>(tower->skillBag)->skills)
        if (SkillSlot* slot = ref.Get()) {
            ++r.slots;
            // Runs for levels 1 to 4, so four level-ups bring a slot from level 1 to 5.
            for (int level = 1; level < SKILL_LEVEL; ++level) slot->LevelUpSkill();
        }
    StressField field;
    std::string why;
    // 300 / 4 gives 75 bats and leaves 225 goblins; subtracting keeps the sum exact for a count
    // that four does not divide.
    const int bats = MONSTERS / 4;
    if (!field.Build(scene.db(), *spawner, *tower,
                     {{"monsters/goblin", MONSTERS - bats}, {"monsters/goblin_bat", bats}}, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::World& world = scene.world();
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < WARMUP_STEPS; ++i) {
        scene.Frame(engine::Clock::FIXED_DELTA_TIME);
        field.TopUp();
    }
    // Drops what was dealt during the warm-up, so the totals cover the measured steps only.
    DamageLedger::Reset();
    std::vector<double> ms;
    ms.reserve(STEPS);
    // Both start from the real count; a minimum left at 0 could never rise.
    r.aliveMin = r.aliveMax = field.Alive();
    for (auto _ : state) {
        const std::uint64_t stepsBefore = world.clock().fixedStepCount;
        const auto t0 = Clock::now();
        // Only this call is inside the clock. Closing the wave-clear state, counting and topping
        // up come after the time is taken.
        world.Frame(engine::Clock::FIXED_DELTA_TIME);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        // A frame that ran no physics step, or more than one, is left out of the median, though
        // its time has already gone to the library.
        if (world.clock().fixedStepCount - stepsBefore == 1) ms.push_back(s * 1e3);
        scene.CloseWaveClear();
        // Counted before the top-up, so the minimum shows how far the field thins within a frame.
        const int alive = field.Alive();
        r.aliveMin = std::min(r.aliveMin, alive);
        r.aliveMax = std::max(r.aliveMax, alive);
        field.TopUp();
    }
    if (ms.empty()) {
        state.SkipWithError("no frame held exactly one physics step");
        return;
    }
    for (const SubTower* t : world.FindObjectsOfType<SubTower>()) r.subTowers += t ? 1 : 0;
    for (const SummonUnit* u : world.FindObjectsOfType<SummonUnit>())
        if (u && (u->unitStats.has_value())) ++r.units;
    for (const auto& [source, tally] : DamageLedger::BySource()) {
        // Damage booked under source 0 is not credited to the skills.
        if (source == 0) continue;
        r.skillDamage += tally.damage;
        r.skillKills += tally.kills;
    }
    r.steps = static_cast<long>(ms.size());
    std::sort(ms.begin(), ms.end());
    // With 1500 samples these are indexes 750 and 1350 of the sorted times. Both stay in range for
    // any non-empty list.
    r.medianMs = ms[ms.size() / 2];
    r.p90Ms = ms[ms.size() * 9 / 10];
    r.maxMs = ms.back();
    state.counters["median_ms"] = r.medianMs;
    state.counters["p90_ms"] = r.p90Ms;
    state.counters["units"] = r.units;
    result = r;
}
// SetIterationTime counts only with manual time; the fixed count keeps the library from choosing
// its own number of iterations.
BENCHMARK(BM_LateMatchStep)->Iterations(STEPS)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reached after a skipped run, and also when a filter on the command line leaves the benchmark
    // out.
    if (!result) {
        std::printf("\nlate match: no result\n");
        return 1;
    }
    const Result& r = *result;
    std::printf(
        "\nlate match: %d slots at level %d, %d sub-towers standing, %d summoned units, "
        "%d-%d monsters alive\n",
        r.slots, SKILL_LEVEL, r.subTowers, r.units, r.aliveMin, r.aliveMax);
    std::printf("  physics step: median %.3f ms, p90 %.3f ms, max %.3f ms over %ld steps\n",
                r.medianMs, r.p90Ms, r.maxMs, r.steps);
    std::printf("  skills dealt %lld damage and %d kills over the measured steps\n", r.skillDamage,
                r.skillKills);
    // A missed target is only printed; the exit code stays 0.
    const bool met = r.medianMs <= STEP_TARGET_MS;
    std::printf("  target: median <= %.1f ms on one core: %s\n", STEP_TARGET_MS,
                met ? "PASS" : "MISSED");
    return 0;
}
