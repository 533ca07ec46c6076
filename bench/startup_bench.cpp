// What a headless run of the real program costs before and around its match, process start
// included (the dynamic loader, static set-up, content loading, tear-down):
// - `brindle --help`: the program's start and exit alone;
// - `brindle sim --level 1 --max-seconds 0.001`: everything before the match, one frame of it and
//   the tear-down, an upper bound of the start-up before the match;
// - `brindle sim --level L` for a few campaign levels: game seconds per CPU second, start-up
//   included.
// Times are the child's user + system CPU time (one core), medians over the runs. Pin the bench
// with taskset on a shared machine. A timed harness of its own: it starts the real binary (or the
// one given as its argument, to compare builds).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* program = BRINDLE_BINARY;
constexpr int RUNS = 15;
constexpr double STARTUP_TARGET_MS = 15.0;
constexpr double SPEED_TARGET = 6000.0;

struct Run {
    double cpuMs = 0;
    bool ok = false;
};

// Runs the program once with stdout to `out`, returning its CPU time.
Run Spawn(const std::vector<std::string>& args, const std::string& out) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, program, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        }
    }
    posix_spawn_file_actions_destroy(&files);
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The match length a sim's JSON line reports.
double MatchSeconds(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::string key = "\"match_seconds\":";
    const std::size_t at = s.find(key);
    return at == std::string::npos ? 0 : std::atof(s.c_str() + at + key.size());
}

// The median CPU time of RUNS runs; -1 when a run failed.
double MedianMs(const std::vector<std::string>& args, const std::string& out) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        const Run r = Spawn(args, out);
        if (!r.ok) return -1;
        ms.push_back(r.cpuMs);
    }
    return Median(ms);
}

const char* Verdict(bool pass) {
    return pass ? "PASS" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) program = argv[1];
    const std::string out = "/tmp/brindle_startup_bench." + std::to_string(getpid()) + ".json";
    std::printf("CPU time of the real program, median of %d runs (%s)\n", RUNS, program);
    const double help = MedianMs({"--help"}, out);
    std::printf("  brindle --help                                 %7.2f ms\n", help);
    const double startup =
        MedianMs({"sim", "--level", "1", "--seed", "1", "--max-seconds", "0.001", "--json"}, out);
    std::printf("  brindle sim --level 1 --max-seconds 0.001      %7.2f ms\n", startup);
    bool fast = true;
    for (const char* level : {"1", "10", "30"}) {
        std::vector<double> ms;
        double game = 0;
        for (int i = 0; i < RUNS; ++i) {
            const Run r = Spawn({"sim", "--level", level, "--seed", std::to_string(i + 1),
                                 "--policy", "greedy", "--json"},
                                out);
            if (!r.ok) {
                std::printf("  brindle sim --level %s failed\n", level);
                return 1;
            }
            ms.push_back(r.cpuMs);
            game += MatchSeconds(out);
        }
        double total = 0;
        for (double m : ms) total += m;
        const double speed = total > 0 ? game / (total / 1e3) : 0;
        fast = fast && speed >= SPEED_TARGET;
        std::printf("  brindle sim --level %-2s (15 seeds)   median %7.2f ms, %7.0fx real time\n",
                    level, Median(ms), speed);
    }
    std::remove(out.c_str());
    std::printf("\n== Start-up targets ==\n");
    std::printf("[%s] sim start-up, one frame and tear-down %.2f ms <= %.0f ms\n",
                Verdict(startup >= 0 && startup <= STARTUP_TARGET_MS), startup, STARTUP_TARGET_MS);
    std::printf(
        "[%s] campaign levels 1, 10, 30 at >= %.0fx real time on one core, start-up "
        "included\n",
        Verdict(fast), SPEED_TARGET);
    return 0;
}
