// Whole matches of `brindle sim`: how many game seconds run per wall-clock second on one core.
// The baseline is real time: a ratio of 1000 means a match of 1000 s runs in one second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/MatchRunner.h"
#include "engine/Log.h"

namespace {

// Content is loaded inside every run, as the command does.
void SimLevel(benchmark::State& state) {
    engine::Log::SetEcho(false, false);
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        brindle_app::SimOptions options;
        options.level = static_cast<int>(state.range(0));
        options.seed = seed++;
        options.policy = "greedy";
        options.dataDir = BRINDLE_DATA_DIR;
        brindle_app::MatchRunner runner(options);
        brindle_app::SimResult result;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!runner.Run(result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += result.matchSeconds;
    }
    const double ratio = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = ratio;
}

}  // namespace

BENCHMARK(SimLevel)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK_MAIN();
