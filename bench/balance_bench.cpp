// Matches per second of `brindle balance` against the ways around it: one process per match (as a
// shell loop or xargs would run `brindle sim`), and many workers against one. Prints the ratios;
// the targets are at least 3x for one worker over one process per match, and at least 12x
// for 15 workers over one. Then the designer's whole sweep: every campaign level x 3 policies x
// 100 seeds, each level as the player who meets it, on W workers (target: under 60 s on 15 cores).
// Beside the scaling ratio, the CPU time a match takes on one worker and on W: when it grows, the
// matches slow each other down (shared caches and memory, locks); when it does not, the gap is
// time the workers did not run (other processes on the cores, the start, the tail).
//
//   brindle_bench_balance [--levels 1-10] [--seeds N] [--workers W] [--campaign-seeds N]
//                         [--runs R] [--only ratios|scaling|campaign]

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// CPU seconds so far, user and system: of this process's threads, or of its waited-for children.
double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall seconds of the sweep on `workers`; the CPU seconds it took into `cpuSeconds` when given.
double BalanceSeconds(const brindle_app::BalanceSweep& sweep, int workers,
                      double* cpuSeconds = nullptr) {
    brindle_app::BalanceRunOptions options;
    options.dataDir = BRINDLE_DATA_DIR;
    options.threads = workers;
    brindle_app::BalanceResults results;
    std::string error;
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    if (!brindle_app::RunBalance(sweep, options, results, error)) {
        std::fprintf(stderr, "balance: %s\n", error.c_str());
        std::exit(1);
    }
    const double seconds = Seconds(start);
    if (cpuSeconds) *cpuSeconds = CpuSeconds() - cpuStart;
    for (const brindle_app::BalanceMatch& m : results.matches)
        if (m.outcome == "error") {
            std::fprintf(stderr, "balance: a match failed: %s\n", m.error.c_str());
            std::exit(1);
        }
    return seconds;
}

// Matches a second; the CPU milliseconds a match took appended to `cpuMs` when given.
double BalanceRate(const brindle_app::BalanceSweep& sweep, int workers,
                   std::vector<double>* cpuMs = nullptr) {
    double cpu = 0;
    const double rate =
        static_cast<double>(sweep.TotalMatches()) / BalanceSeconds(sweep, workers, &cpu);
    if (cpuMs) cpuMs->push_back(1000 * cpu / static_cast<double>(sweep.TotalMatches()));
    return rate;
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

// The sweep split by seeds over `workers` processes of `brindle balance` with one worker each,
// all at once: wall seconds, and the CPU milliseconds a match took appended to `cpuMs`. Each
// process pays its own start (loading the program and the content) on top.
double ProcessesSeconds(int firstLevel, int lastLevel, int seeds, int workers,
                        std::vector<double>& cpuMs) {
    std::string cmd = "(";
    for (int w = 0; w < workers; ++w)
        cmd += std::string("'") + BRINDLE_BINARY + "' --data '" + BRINDLE_DATA_DIR +
               "' balance --threads 1 --json --levels " + std::to_string(firstLevel) + "-" +
               std::to_string(lastLevel) + " --seeds " + std::to_string(w * seeds + 1) + "-" +
               std::to_string((w + 1) * seeds) + " >/dev/null 2>&1 & ";
    cmd += "wait)";
    const double cpuStart = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "balance processes failed: %s\n", cmd.c_str());
        std::exit(1);
    }
    const double matches = 3.0 * (lastLevel - firstLevel + 1) * seeds * workers;
    cpuMs.push_back(1000 * (CpuSeconds(RUSAGE_CHILDREN) - cpuStart) / matches);
    return seconds;
}

void RunRatios(int firstLevel, int lastLevel, int seeds, int workers, int runs, bool processes);

// The machine is shared: each figure says how busy it was.
std::string Load() {
    double load[1] = {0};
    if (getloadavg(load, 1) < 1) return "load ?";
    char text[32];
    std::snprintf(text, sizeof text, "load %.1f", load[0]);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetEcho(false, false);
    int firstLevel = 1, lastLevel = 10, seeds = 4, campaignSeeds = 100, runs = 3;
    std::string only;
    int workers = static_cast<int>(std::thread::hardware_concurrency());
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || i + 1 >= argc) {
            // A mistyped or valueless flag must not start the whole bench on every core.
            std::fprintf(arg == "--help" || arg == "-h" ? stdout : stderr,
                         "usage: brindle_bench_balance [--levels 1-10] [--seeds N] [--workers W] "
                         "[--campaign-seeds N] [--runs R] [--only ratios|scaling|campaign]\n");
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
        if (arg == "--levels") {
            std::sscanf(argv[i + 1], "%d-%d", &firstLevel, &lastLevel);
        } else if (arg == "--seeds") {
            seeds = std::atoi(argv[i + 1]);
        } else if (arg == "--workers") {
            workers = std::atoi(argv[i + 1]);
        } else if (arg == "--campaign-seeds") {
            campaignSeeds = std::atoi(argv[i + 1]);
        } else if (arg == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (arg == "--only") {
            only = argv[i + 1];
        } else {
            std::fprintf(stderr, "brindle_bench_balance: unknown option %s (see --help)\n",
                         arg.c_str());
            return 2;
        }
    }
    if (!only.empty() && only != "ratios" && only != "scaling" && only != "campaign") {
        std::fprintf(stderr, "brindle_bench_balance: --only ratios, scaling or campaign\n");
        return 2;
    }
    if (only != "campaign")
        RunRatios(firstLevel, lastLevel, seeds, workers, runs, only != "scaling");
    if ((only.empty() || only == "campaign") && campaignSeeds > 0) {
        brindle_app::BalanceSweep campaign = MakeSweep(1, 30, campaignSeeds);
        campaign.profile = brindle_app::BalanceSweep::BY_LEVEL;
        const double seconds = BalanceSeconds(campaign, workers);
        std::printf(
            "campaign: 30 levels x 3 policies x %d seeds = %zu matches on %d workers: "
            "%.1f s (%.1f matches/s; %s)\n",
            campaignSeeds, campaign.TotalMatches(), workers, seconds,
            static_cast<double>(campaign.TotalMatches()) / seconds, Load().c_str());
    }
    return 0;
}

namespace {

// Runs `a` and `b` in turn, `runs` times: the medians of each (one busy moment skews a mean) and
// of the ratio b/a pair by pair, which holds when the shared machine's speed drifts between them.
struct Paired {
    double a, b, ratio;
};
Paired MedianPaired(int runs, const std::function<double()>& a, const std::function<double()>& b) {
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < runs; ++i) {
        as.push_back(a());
        bs.push_back(b());
        ratios.push_back(bs.back() / as.back());
    }
    for (auto* v : {&as, &bs, &ratios}) std::sort(v->begin(), v->end());
    return {as[as.size() / 2], bs[bs.size() / 2], ratios[ratios.size() / 2]};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void RunRatios(int firstLevel, int lastLevel, int seeds, int workers, int runs, bool processes) {
    const brindle_app::BalanceSweep sweep = MakeSweep(firstLevel, lastLevel, seeds);
    std::printf(
        "sweep: levels %d-%d x 3 policies x %d seeds = %zu matches; medians of %d paired runs\n",
        firstLevel, lastLevel, seeds, sweep.TotalMatches(), runs);

    if (processes) {
        const Paired first = MedianPaired(
            runs, [&] { return ProcessRate(sweep); }, [&] { return BalanceRate(sweep, 1); });
        std::printf("one process per match: %8.1f matches/s  (%.1f ms a match)\n", first.a,
                    1000 / first.a);
        std::printf(
            "balance, 1 worker:     %8.1f matches/s  (%.1f ms a match; %.2fx one process per "
            "match; %s)\n",
            first.b, 1000 / first.b, first.ratio, Load().c_str());
    }

    // A sweep big enough to keep every worker busy to the end.
    const brindle_app::BalanceSweep wide = MakeSweep(firstLevel, lastLevel, seeds * workers);
    std::vector<double> cpuOne, cpuMany;
    const Paired scaling = MedianPaired(
        runs, [&] { return BalanceRate(wide, 1, &cpuOne); },
        [&] { return BalanceRate(wide, workers, &cpuMany); });
    std::printf(
        "balance, %zu matches:  1 worker %.1f matches/s, %d workers %.1f matches/s "
        "(%.2fx, %.0f %% a worker; %s)\n",
        wide.TotalMatches(), scaling.a, workers, scaling.b, scaling.ratio,
        100 * scaling.ratio / workers, Load().c_str());
    const double one = Median(cpuOne), many = Median(cpuMany);
    std::printf("CPU a match:           1 worker %.2f ms, %d workers %.2f ms (%+.1f %%)\n", one,
                workers, many, 100 * (many / one - 1));

    // The same matches as processes side by side: when a match costs them as much more CPU as it
    // costs workers, the workers lose to what the cores share (caches, memory), not to anything
    // of the process (locks, the allocator, lines written by two threads).
    std::vector<double> cpuProcesses, walls;
    for (int i = 0; i < runs; ++i)
        walls.push_back(ProcessesSeconds(firstLevel, lastLevel, seeds, workers, cpuProcesses));
    const double apart = Median(cpuProcesses);
    std::printf(
        "%d processes of 1 worker: %.1f matches/s, CPU a match %.2f ms (%+.1f %% on 1 worker; "
        "%s)\n",
        workers, static_cast<double>(wide.TotalMatches()) / Median(walls), apart,
        100 * (apart / one - 1), Load().c_str());
}

}  // namespace
