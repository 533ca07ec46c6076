// The fight under load, in the shipped "Gameplay" scene built from data/:
// - a stress field of 2,000 walking monsters against a tower that keeps shooting: the cost of one
//   world frame holding exactly one physics step (0.02 s at time scale 1), median over many steps,
//   and the process's peak resident memory; the same with 4,000 and 8,000 on the same strip, to
//   show the step growing linearly with the crowd;
// - a campaign level of about three minutes run start to end at 1/60 s frames: game seconds per
//   wall second;
// - the monster and bullet pools over a warm stretch of both: what was made, and whether anything
//   was made while its pool had an idle element.
// After the benchmarks a summary prints each figure against its target (PASS / MISSED).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FightScene.h"
#include "PoolWatch.h"
#include "StressField.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/GameEventManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "ui/HealthBarManager.h"

using namespace Quarlow::TowerDefense;
using fight_bench::FightScene;
using fight_bench::PoolFigures;
using fight_bench::PoolWatch;
using fight_bench::StressField;

namespace {

// BuildStress makes a quarter of these bats and the rest goblins. The count also selects the
// result slot in BM_StressPhysicsStep and the only field size PrintSummary judges against
// STEP_TARGET_MS, so all three follow when it changes.
constexpr int STRESS_MONSTERS = 2000;
constexpr int STRESS_MONSTERS_LARGE = 8000;
// Between the two, to show where the growth bends.
constexpr int STRESS_MONSTERS_MID = 4000;
// The large field may cost at most this many times the 2,000 one (4 would be exactly linear).
constexpr double LARGE_RATIO_TARGET = 4.4;
// Three seconds of game time at 0.02 s a step, run before anything is measured.
constexpr int STRESS_WARMUP_STEPS = 150;
// Serves as the benchmark's fixed iteration count and as the capacity reserved for the samples.
// The two agree because each iteration yields at most one sample.
constexpr int STRESS_STEPS = 1000;
// Applies to the median of the 2,000 field only: 0.2 ms over 2,000 monsters leaves 100 ns for
// each.
constexpr double STEP_TARGET_MS = 0.2;
constexpr double PEAK_TARGET_MIB = 128.0;
// Game seconds per wall second. A level that runs to the 180 s cap has to finish in 0.18 s of wall
// time to meet it.
constexpr double SPEED_TARGET = 1000.0;
// Match time, not wall time. It bounds a level in which neither the boss nor the tower falls,
// since the frame loops have no other way out.
constexpr double LEVEL_CAP_SECONDS = 180.0;
// Stage 1, level 10: 170 s of plan, boss at 140 s.
constexpr int CAMPAIGN_STAGE = 0;
// Counted from zero like the stage, so 9 is the level the summary prints as level 10.
constexpr int CAMPAIGN_LEVEL = 9;
constexpr double POOL_WARMUP_SECONDS = 30.0;
constexpr int STRESS_POOL_STEPS = 500;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Figures kept for the summary.
struct StressResult {
    int monsters = 0;
    // Taken only from frames that held exactly one physics step; the other frames are counted in
    // framesWithoutOneStep and leave no sample here.
    double medianMs = 0, p90Ms = 0, maxMs = 0, meanMs = 0;
    // Shown monster health bars place themselves through Camera::main() every step; the cost
    // of one such look-up on this field, timed on its own.
    double barsShown = 0;
    double cameraLookupMs = 0;
    long steps = 0, framesWithoutOneStep = 0;
    // Read after each measured frame and before its refill, so the minimum shows how far the tower
    // thinned the crowd within a step.
    int aliveMin = 0, aliveMax = 0;
    double bulletsInFlight = 0;
    long released = 0;
    double setupSeconds = 0;
    // The process's high-water mark at the end of this run. It never falls, so a later, larger
    // field also carries whatever the earlier runs reached.
    long peakKiBAfter = 0;
};
struct LevelResult {
    bool held = false;
    // "victory" or "defeat" as set by MatchEnd, or "cap" when the level reached LEVEL_CAP_SECONDS
    // with neither.
    std::string ending;
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    int waveClearsClosed = 0;
    long warnings = 0, errors = 0;
    std::string firstProblem;
};
struct PoolResult {
    std::string where;
    PoolFigures f;
    // Sampled once a second over the watched stretch.
    double monstersOnField = 0, barsShown = 0;
    // Stay zero for the stress field, which takes no samples; PrintSummary uses a zero monster
    // maximum to leave the "on the field" line out.
    long monstersOnFieldMax = 0, barsShownMax = 0;
};

// Filled at the very end of a successful run. A size that was filtered out or skipped with an
// error stays empty, and the summary passes over it and over the ratios that need it.
std::optional<StressResult> stressResult, midStressResult, largeStressResult;
std::vector<LevelResult> levelResults;
std::vector<PoolResult> poolResults;

// Turns the two match-ending events into a string the frame loops poll: an empty ending means the
// match still runs. It must exist before the frames it watches, and it unregisters itself on
// destruction so that no event reaches a dead listener.
struct MatchEnd : GameEventListener<BossKilledEvent>, GameEventListener<PlayerTowerDestroyedEvent> {
    MatchEnd() {
        GameEventManager::AddListener<BossKilledEvent>(this);
        GameEventManager::AddListener<PlayerTowerDestroyedEvent>(this);
    }
    ~MatchEnd() override {
        GameEventManager::RemoveListener<BossKilledEvent>(this);
        GameEventManager::RemoveListener<PlayerTowerDestroyedEvent>(this);
    }
    // The event manager is given this object's own address, so a copy would not be registered, yet
    // its destructor would still ask to be removed.
    MatchEnd(const MatchEnd&) = delete;
    MatchEnd& operator=(const MatchEnd&) = delete;
    void OnEvent(BossKilledEvent) override { ending = "victory"; }
    void OnEvent(PlayerTowerDestroyedEvent) override { ending = "defeat"; }
    std::string ending;
};

bool LoadShipped(FightScene& scene, benchmark::State& state) {
    const std::size_t problems = scene.Load({BRINDLE_DATA_DIR});
    // The shipped tree also holds files that are not content (settings); only a broken battle
    // stops the run, which Start reports.
    state.counters["content_problems"] = static_cast<double>(problems);
    // Every benchmark loads the content again; the flag lives as long as the process, so the list
    // of problems is printed once rather than per load.
    static bool told = false;
    if (problems > 0 && !told) {
        told = true;
        for (const auto& p : scene.db().problems())
            std::fprintf(stderr, "content: %s\n", p.ToString().c_str());
    }
    return true;
}

// The shipped battle scene with the spawner switched off before it starts, the tower held, and
// the stress field on it.
bool BuildStress(FightScene& scene, StressField& field, int monsters, benchmark::State& state) {
    LoadShipped(scene, state);
    if (!scene.Start(GameMode::Campaign, CAMPAIGN_STAGE, 0)) {
        state.SkipWithError("the Gameplay scene did not come up");
        return false;
    }
    MonsterSpawner* spawner = scene.Spawner();
    if (!spawner) {
        state.SkipWithError("no MonsterSpawner in the scene");
        return false;
    }
    // Has to come before the first frame, or the level's own spawner would start and add its
    // monsters to the stress field's fixed crowd.
    spawner->gameObject()->SetActive(false);
    scene.Frame(fight_bench::MATCH_FRAME);
    Tower* tower = scene.HoldTower();
    if (!tower) {
        state.SkipWithError("no Tower in the scene");
        return false;
    }
    std::string why;
    // The goblins take the remainder, so the two kinds always add up to the requested count: 2,000
    // gives 500 bats and 1,500 goblins.
    const int bats = monsters / 4;
    if (!field.Build(scene.db(), *spawner, *tower,
                     {{"monsters/goblin", monsters - bats}, {"monsters/goblin_bat", bats}}, why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

// Walks the bar pool and counts the bars showing now; without a manager in the world the answer is
// zero.
int MonsterBarsShown() {
    int n = 0;
    if (auto* bars = Quarlow::UI::HealthBarManager::Instance.Get())
        for (const auto& ref : bars->healthBarPool)
            if (auto* bar = ref.Get(); bar && bar->IsShown()) ++n;
    return n;
}

// Milliseconds per Camera::main() call on the current world.
double CameraLookupMs() {
    // One call is too short to time well, so the mean of 200 is taken. DoNotOptimize keeps the
    // compiler from dropping look-ups whose result nobody reads.
    constexpr int CALLS = 200;
    const auto t0 = Clock::now();
    for (int i = 0; i < CALLS; ++i) benchmark::DoNotOptimize(engine::Camera::main());
    return Seconds(t0, Clock::now()) * 1e3 / CALLS;
}

// Counts the active elements of the tower's own pool. Shots of sub-towers and summoned units are
// kept elsewhere and are not part of the figure.
int BulletsInFlight(FightScene& scene) {
    Tower* tower = scene.TheTower();
    if (!tower) return 0;
    int n = 0;
    for (const auto& ref : tower->bulletPool)
        if (Bullet* b = ref.Get(); b && b->gameObject()->activeSelf()) ++n;
    return n;
}

// Times a single world frame per iteration on a field kept at a constant size. Building, warming
// up, counting and refilling stay outside the clock; the results go to the benchmark's counters
// and to the summary slot for this size.
void BM_StressPhysicsStep(benchmark::State& state) {
    StressResult r;
    r.monsters = static_cast<int>(state.range(0));
    const auto setupStart = Clock::now();
    FightScene scene;
    StressField field;
    if (!BuildStress(scene, field, r.monsters, state)) return;
    r.setupSeconds = Seconds(setupStart, Clock::now());
    engine::World& world = scene.world();
    // With the scale at 1 a frame of FIXED_DELTA_TIME advances the world by one physics step;
    // another scale would change how many steps a frame holds and send samples to the dropped
    // count.
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < STRESS_WARMUP_STEPS; ++i) {
        scene.Frame(engine::Clock::FIXED_DELTA_TIME);
        field.TopUp();
    }
    std::vector<double> ms;
    ms.reserve(STRESS_STEPS);
    long barSum = 0;
    // Both start from the real count, since a minimum starting at zero could never rise to the
    // true value.
    r.aliveMin = r.aliveMax = field.Alive();
    long bulletSum = 0;
    for (auto _ : state) {
        const std::uint64_t stepsBefore = world.clock().fixedStepCount;
        // Counted before the clock starts, so the walk over the bar pool does not add to the
        // step's time.
        const int bars = MonsterBarsShown();
        barSum += bars;
        const auto t0 = Clock::now();
        world.Frame(engine::Clock::FIXED_DELTA_TIME);
        const auto t1 = Clock::now();
        const double s = Seconds(t0, t1);
        // The library gets the time of every frame, even one without exactly one step, so its own
        // mean may differ from meanMs, which leaves those out.
        state.SetIterationTime(s);
        // Rounding in the clock's accumulated time can give a frame no step or two. Such a frame
        // would pull the median towards a cost that is not that of one step, so it is only
        // counted.
        if (world.clock().fixedStepCount - stepsBefore == 1) {
            ms.push_back(s * 1e3);
        } else {
            ++r.framesWithoutOneStep;
        }
        // Outside the timed frame: what a player would do (close the level-up choice) and the
        // field's refill.
        scene.CloseWaveClear();
        bulletSum += BulletsInFlight(scene);
        const int alive = field.Alive();
        r.aliveMin = std::min(r.aliveMin, alive);
        r.aliveMax = std::max(r.aliveMax, alive);
        // Comes after the alive count and outside the timed span: the next frame starts with a
        // full crowd, and the cost of releasing monsters is not charged to the step.
        r.released += field.TopUp();
    }
    if (ms.empty()) {
        state.SkipWithError("no frame held exactly one physics step");
        return;
    }
    r.steps = static_cast<long>(ms.size());
    double sum = 0;
    for (double v : ms) sum += v;
    r.meanMs = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // With 1,000 sorted samples this is index 500, the upper of the two middle ones, and the 90th
    // percentile below is index 900. Both indexes stay in range down to a single sample.
    r.medianMs = ms[ms.size() / 2];
    r.p90Ms = ms[ms.size() * 9 / 10];
    r.maxMs = ms.back();
    // Measured while this run's field is still standing, so the look-up is timed in a world of the
    // same size as the steps above.
    r.cameraLookupMs = CameraLookupMs();
    r.barsShown = static_cast<double>(barSum) / static_cast<double>(state.iterations());
    r.bulletsInFlight = static_cast<double>(bulletSum) / static_cast<double>(state.iterations());
    r.peakKiBAfter = fight_bench::PeakResidentKiB();
    state.counters["median_ms"] = r.medianMs;
    state.counters["p90_ms"] = r.p90Ms;
    state.counters["alive_min"] = r.aliveMin;
    state.counters["bullets_in_flight"] = r.bulletsInFlight;
    state.counters["peak_MiB"] = static_cast<double>(r.peakKiBAfter) / 1024.0;
    (r.monsters == STRESS_MONSTERS       ? stressResult
     : r.monsters == STRESS_MONSTERS_MID ? midStressResult
                                         : largeStressResult) = r;
}
// The fixed iteration count spares the library's trial runs, each of which would build the field
// again. The 2,000 field is registered first, so its peak memory is read before the larger fields
// raise the mark.
BENCHMARK(BM_StressPhysicsStep)
    ->Arg(STRESS_MONSTERS)
    ->Arg(STRESS_MONSTERS_MID)
    ->Arg(STRESS_MONSTERS_LARGE)
    ->Iterations(STRESS_STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs the campaign level from its first frame to victory, defeat or the cap. Argument 1: the
// tower is held, so the level runs its whole plan.
void BM_CampaignLevel(benchmark::State& state) {
    const bool held = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelResult r;
        r.held = held;
        // Opened before the content loads, so warnings and errors from loading count along with
        // those of the match.
        engine::LogCapture log;
        // Held by pointer so that the scene can be destroyed at a chosen point, while the
        // benchmark's timing is still paused.
        auto scene = std::make_unique<FightScene>();
        LoadShipped(*scene, state);
        MatchEnd end;
        if (!scene->Start(GameMode::Campaign, CAMPAIGN_STAGE, CAMPAIGN_LEVEL)) {
            state.SkipWithError("the Gameplay scene did not come up");
            return;
        }
        if (held) scene->HoldTower();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        while (end.ending.empty() && scene->MatchTime() < LEVEL_CAP_SECONDS) {
            scene->Frame(fight_bench::MATCH_FRAME);
            ++r.frames;
            // Repeats the hold once the first frame has run; the other benchmarks here also hold
            // the tower only after a frame.
            if (held && r.frames == 1) scene->HoldTower();
        }
        r.wallSeconds = Seconds(t0, Clock::now());
        state.PauseTiming();
        r.gameSeconds = scene->MatchTime();
        r.ending = end.ending.empty() ? "cap" : end.ending;
        r.waveClearsClosed = scene->WavesClosed();
        for (const auto& line : log.Lines()) {
            if (line.level == engine::LogLevel::Warning) ++r.warnings;
            if (line.level == engine::LogLevel::Error) ++r.errors;
            // Keeps the text of the first line above Info, so the summary can name one concrete
            // problem beside the counts.
            if (line.level != engine::LogLevel::Info && r.firstProblem.empty())
                r.firstProblem = line.text;
        }
        state.counters["game_s"] = r.gameSeconds;
        state.counters["x_realtime"] = r.gameSeconds / r.wallSeconds;
        levelResults.push_back(r);
        // Tears the world down before timing resumes; left to the end of the scope, the
        // destruction would count as part of the level.
        scene.reset();
        state.ResumeTiming();
    }
}
// Two variants with three repetitions each leave six entries in levelResults, and the summary
// prints and judges each on its own.
BENCHMARK(BM_CampaignLevel)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// Plays the level with a held tower and starts watching the pools only after the warm-up, so
// objects made in the opening belong to the baseline and not to the figures.
void BM_PoolsCampaign(benchmark::State& state) {
    for (auto _ : state) {
        FightScene scene;
        LoadShipped(scene, state);
        MatchEnd end;
        if (!scene.Start(GameMode::Campaign, CAMPAIGN_STAGE, CAMPAIGN_LEVEL)) {
            state.SkipWithError("the Gameplay scene did not come up");
            return;
        }
        scene.Frame(fight_bench::MATCH_FRAME);
        scene.HoldTower();
        while (end.ending.empty() && scene.MatchTime() < POOL_WARMUP_SECONDS)
            scene.Frame(fight_bench::MATCH_FRAME);
        // Takes its first snapshot here, so no frame may run between this line and the loop, and
        // each frame in the loop needs its AfterFrame call.
        PoolWatch watch(scene.world());
        long frames = 0, samples = 0, monsters = 0, bars = 0, monstersMax = 0, barsMax = 0;
        while (end.ending.empty() && scene.MatchTime() < LEVEL_CAP_SECONDS) {
            scene.Frame(fight_bench::MATCH_FRAME);
            watch.AfterFrame();
            // Sixty frames of 1/60 s make one sample a second. The pool watch above still runs on
            // every frame; only the counting of monsters and bars is thinned out.
            if (++frames % 60 != 0) continue;
            const long m = static_cast<long>(scene.world().FindObjectsOfType<Monster>().size());
            const long b = MonsterBarsShown();
            ++samples;
            monsters += m;
            bars += b;
            monstersMax = std::max(monstersMax, m);
            barsMax = std::max(barsMax, b);
        }
        PoolResult r{"campaign level 10, held tower, " +
                         std::to_string(static_cast<int>(POOL_WARMUP_SECONDS)) + "-" +
                         std::to_string(static_cast<int>(scene.MatchTime())) + " s",
                     watch.Figures()};
        // A match that ends before a full second has been watched has no samples, and the averages
        // then keep their zeros.
        if (samples > 0) {
            r.monstersOnField = static_cast<double>(monsters) / static_cast<double>(samples);
            r.barsShown = static_cast<double>(bars) / static_cast<double>(samples);
        }
        r.monstersOnFieldMax = monstersMax;
        r.barsShownMax = barsMax;
        poolResults.push_back(r);
    }
}
BENCHMARK(BM_PoolsCampaign)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PoolsStress(benchmark::State& state) {
    for (auto _ : state) {
        FightScene scene;
        StressField field;
        if (!BuildStress(scene, field, STRESS_MONSTERS, state)) return;
        for (int i = 0; i < STRESS_WARMUP_STEPS; ++i) {
            scene.Frame(engine::Clock::FIXED_DELTA_TIME);
            field.TopUp();
        }
        PoolWatch watch(scene.world());
        for (int i = 0; i < STRESS_POOL_STEPS; ++i) {
            scene.Frame(engine::Clock::FIXED_DELTA_TIME);
            // Refills before AfterFrame, so monsters taken from the pools or made by this top-up
            // fall into this frame's comparison, including those of the last step.
            field.TopUp();
            watch.AfterFrame();
        }
        poolResults.push_back({"stress field, " + std::to_string(STRESS_POOL_STEPS) +
                                   " steps after warm-up, top-ups from the pools",
                               watch.Figures()});
    }
}
BENCHMARK(BM_PoolsStress)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* Verdict(bool pass) {
    return pass ? "PASS" : "MISSED";
}

// Prints only the sections whose benchmarks left results, so a filtered run gives a shorter
// summary; the memory verdict at the end is always printed.
void PrintSummary() {
    std::printf("\n== Fight targets ==\n");
    for (const auto* result : {&stressResult, &midStressResult, &largeStressResult}) {
        if (!*result) continue;
        const StressResult& r = **result;
        std::printf(
            "stress: %d monsters (alive %d..%d), %.1f tower bullets in flight on average, "
            "%ld released from the pools while measured, setup %.2f s\n",
            r.monsters, r.aliveMin, r.aliveMax, r.bulletsInFlight, r.released, r.setupSeconds);
        std::printf(
            "stress: %d monsters, one physics step per frame: median %.3f ms (%.0f ns per "
            "monster), mean %.3f, p90 %.3f, max %.3f over %ld steps (%ld frames without exactly "
            "one step dropped)\n",
            r.monsters, r.medianMs, r.medianMs * 1e6 / r.monsters, r.meanMs, r.p90Ms, r.maxMs,
            r.steps, r.framesWithoutOneStep);
        std::printf(
            "stress: monster health bars shown: %.2f on average; one Camera::main() look-up "
            "costs %.3f ms here (the bars make one each per step: ~%.3f ms of the step)\n",
            r.barsShown, r.cameraLookupMs, r.barsShown * r.cameraLookupMs);
        if (r.monsters == STRESS_MONSTERS)
            std::printf("[%s] step median %.3f ms <= %.1f ms\n",
                        Verdict(r.medianMs <= STEP_TARGET_MS), r.medianMs, STEP_TARGET_MS);
    }
    if (stressResult && midStressResult)
        std::printf("%d monsters cost %.2fx the %d step (2 would be linear)\n", STRESS_MONSTERS_MID,
                    midStressResult->medianMs / stressResult->medianMs, STRESS_MONSTERS);
    if (stressResult && largeStressResult) {
        // Compares medians of separate runs in the same process: if the 2,000 field took 0.2 ms,
        // the 8,000 one could take up to 0.88 ms.
        const double ratio = largeStressResult->medianMs / stressResult->medianMs;
        std::printf("[%s] %d monsters cost %.2fx the %d step <= %.1fx\n",
                    Verdict(ratio <= LARGE_RATIO_TARGET), STRESS_MONSTERS_LARGE, ratio,
                    STRESS_MONSTERS, LARGE_RATIO_TARGET);
    }
    for (const LevelResult& r : levelResults) {
        const double speed = r.gameSeconds / r.wallSeconds;
        std::printf(
            "level 10 (%s): %s after %.1f game s in %.3f wall s, %ld frames, %d level-up "
            "choices closed, %ld warnings, %ld errors%s%s\n",
            r.held ? "held tower" : "as authored", r.ending.c_str(), r.gameSeconds, r.wallSeconds,
            r.frames, r.waveClearsClosed, r.warnings, r.errors,
            r.firstProblem.empty() ? "" : "; first: ", r.firstProblem.c_str());
        std::printf("[%s] level 10 (%s) runs %.0fx real time >= %.0fx\n",
                    Verdict(speed >= SPEED_TARGET), r.held ? "held tower" : "as authored", speed,
                    SPEED_TARGET);
    }
    for (const PoolResult& p : poolResults) {
        const PoolFigures& f = p.f;
        std::printf("pools (%s), %ld frames:\n", p.where.c_str(), f.frames);
        if (p.monstersOnFieldMax > 0)
            std::printf(
                "  on the field (once a second): %.1f monsters on average (max %ld), %.1f health "
                "bars shown (max %ld)\n",
                p.monstersOnField, p.monstersOnFieldMax, p.barsShown, p.barsShownMax);
        std::printf(
            "  monsters: %ld -> %ld in the world; made: %ld by pools growing (%ld while an idle "
            "one waited), %ld as new groups' start fill, %ld elsewhere; %ld reuses; largest "
            "group pool %ld\n",
            f.monstersAtStart, f.monstersAtEnd, f.monsterPoolGrowth, f.monsterGrowthWhileIdle,
            f.monsterGroupFill, f.monsterOther, f.monsterReuses, f.largestMonsterPool);
        std::printf(
            "  tower bullets: %ld -> %ld in the world; made: %ld by the pool growing (%ld while "
            "an idle one waited), %ld elsewhere; %ld reuses; pool size %ld\n",
            f.bulletsAtStart, f.bulletsAtEnd, f.bulletPoolGrowth, f.bulletGrowthWhileIdle,
            f.bulletOther, f.bulletReuses, f.largestBulletPool);
        std::printf(
            "  summoned units' shots: made %ld by their pools growing (%ld while an idle one "
            "waited); %ld reuses\n",
            f.unitShotGrowth, f.unitShotGrowthWhileIdle, f.unitShotReuses);
        std::printf(
            "  monster shots and sub-tower shots (made per shot, released once spent, by design): "
            "%ld, %ld\n",
            f.monsterBulletsMade, f.subTowerShotsMade);
        // Also requires that nothing was made outside the pools. Growth of a pool with no idle
        // element and the start fill of new groups are allowed, and shots made one by one do not
        // enter the verdict.
        const bool pass = f.monsterGrowthWhileIdle == 0 && f.bulletGrowthWhileIdle == 0 &&
                          f.unitShotGrowthWhileIdle == 0 && f.monsterOther == 0 &&
                          f.bulletOther == 0;
        std::printf("[%s] no monster or bullet made while its pool had an idle one\n",
                    Verdict(pass));
    }
    // Read after all benchmarks, so it covers the largest field that ran, unlike the figure stored
    // with the 2,000 field. A negative reading counts as missed instead of passing as a small
    // number.
    const long peak = fight_bench::PeakResidentKiB();
    if (stressResult)
        std::printf("peak resident (VmHWM) after the stress step benchmark: %.1f MiB\n",
                    static_cast<double>(stressResult->peakKiBAfter) / 1024.0);
    std::printf("[%s] process peak resident (VmHWM) %.1f MiB < %.0f MiB\n",
                Verdict(peak >= 0 && static_cast<double>(peak) / 1024.0 < PEAK_TARGET_MIB),
                static_cast<double>(peak) / 1024.0, PEAK_TARGET_MIB);
}

}  // namespace

// Written out instead of using the library's ready-made main because the summary must follow the
// runs that fill the result variables. Missed targets are only printed; the exit code stays 0 and
// is 1 only for unknown arguments.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
