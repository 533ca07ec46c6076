// Matches per second of `brindle balance` against the ways around it: one process per match (as a
// shell loop or xargs would run `brindle sim`), and many workers against one. Prints the ratios;
// the targets are at least 3x for one worker over one process per match, and at least 12x
// for 15 workers over one.
//
//   brindle_bench_balance [--levels 1-10] [--seeds N] [--workers W]

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/Balance.h"
#include "engine/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Every level of the sweep with every policy, for seeds 1..seeds.
brindle_app::BalanceSweep MakeSweep(int firstLevel, int lastLevel, int seeds) {
    brindle_app::BalanceSweep sweep;
    for (int l = firstLevel; l <= lastLevel; ++l) sweep.levels.push_back(l);
    sweep.policies = {"first", "random", "greedy"};
    for (int s = 1; s <= seeds; ++s) sweep.seeds.push_back(static_cast<std::uint64_t>(s));
    return sweep;
}

double BalanceRate(const brindle_app::BalanceSweep& sweep, int workers) {
    brindle_app::BalanceRunOptions options;
    options.dataDir = BRINDLE_DATA_DIR;
    options.threads = workers;
    brindle_app::BalanceResults results;
    std::string error;
    const auto start = Clock::now();
    if (!brindle_app::RunBalance(sweep, options, results, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        std::exit(1);
    }
    return static_cast<double>(results.matches.size()) / Seconds(start);
}

// One `brindle sim` process per match, one after the other: the designer's loop by hand, on
// one core.
double ProcessRate(const brindle_app::BalanceSweep& sweep) {
    const auto start = Clock::now();
    int matches = 0;
    for (int level : sweep.levels)
        for (const std::string& policy : sweep.policies)
            for (std::uint64_t seed : sweep.seeds) {
                const std::string cmd = std::string("'") + BRINDLE_BINARY + "' --data '" +
                                        BRINDLE_DATA_DIR + "' sim --level " +
                                        std::to_string(level) + " --seed " + std::to_string(seed) +
                                        " --policy " + policy + " >/dev/null 2>&1";
                const int status = std::system(cmd.c_str());
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    std::fprintf(stderr, "sim failed: %s\n", cmd.c_str());
                    std::exit(1);
                }
                ++matches;
            }
    return matches / Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false, false);
    int firstLevel = 1, lastLevel = 10, seeds = 4;
    int workers = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--levels") {
            std::sscanf(argv[i + 1], "%d-%d", &firstLevel, &lastLevel);
        } else if (arg == "--seeds") {
            seeds = std::atoi(argv[i + 1]);
        } else if (arg == "--workers") {
            workers = std::atoi(argv[i + 1]);
        }
    }
    const brindle_app::BalanceSweep sweep = MakeSweep(firstLevel, lastLevel, seeds);
    std::printf("sweep: levels %d-%d x 3 policies x %d seeds = %zu matches\n", firstLevel,
                lastLevel, seeds, sweep.TotalMatches());

    const double perProcess = ProcessRate(sweep);
    const double oneWorker = BalanceRate(sweep, 1);
    std::printf("one process per match: %8.1f matches/s\n", perProcess);
    std::printf("balance, 1 worker:     %8.1f matches/s  (%.2fx one process per match)\n",
                oneWorker, oneWorker / perProcess);

    // A sweep big enough to keep every worker busy to the end.
    const brindle_app::BalanceSweep wide = MakeSweep(firstLevel, lastLevel, seeds * workers);
    const double one = BalanceRate(wide, 1);
    const double many = BalanceRate(wide, workers);
    std::printf(
        "balance, %zu matches:  1 worker %.1f matches/s, %d workers %.1f matches/s "
        "(%.2fx)\n",
        wide.TotalMatches(), one, workers, many, many / one);
    return 0;
}
