/*
 * Runs the balance command: reads the options into a sweep, has RunBalance play it, prints the
 * report and, when asked, writes the results to a file. With the word merge it reads such files
 * instead and reports on them joined. Both ways end in PrintReport. Messages and progress go to
 * stderr, so that stdout carries the report alone. The exit status is 2 for a wrong option, 1 when
 * something failed and 0 otherwise.
 */
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/BalancePlot.h"
#include "app/Commands.h"

#include "app/TextFile.h"

namespace brindle_app {

namespace {

// Returns the exit status, so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle balance: %s (see brindle balance --help)\n", problem.c_str());
    return 2;
}

// Accepts text only when all of it is the number: from_chars stops at the first character that
// does not fit, so 12x leaves end short. It takes no leading space or plus sign, and no minus for
// unsigned types. A number too large for T fails through ec.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(by, start);
        // At the last part end is npos; end - start is then still at least the length left, and
        // substr takes the rest. Empty parts are kept: "a,,b" gives three, and empty text gives
        // one.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// "3", "1-10" or "1,4,7-9", each number once, in the order given; false on anything else.
template <class T>
bool ParseList(const std::string& text, T lowest, std::vector<T>& out) {
    // Drops repeats while out keeps the order given: 1-3,2,5 gives 1, 2, 3, 5.
    std::set<T> seen;
    constexpr T LONGEST = 1'000'000;
    for (const std::string& part : Split(text, ',')) {
        T a{}, b{};
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            if (!ParseWhole(part, a)) return false;
            b = a;
        } else if (!ParseWhole(part.substr(0, dash), a) || !ParseWhole(part.substr(dash + 1), b)) {
            return false;
        }
        // The order of the tests matters: b < a is ruled out before the subtraction, which would
        // wrap for an unsigned T.
        if (a < lowest || b < a || b - a >= LONGEST) return false;
        for (T v = a;; ++v) {
            if (seen.insert(v).second) out.push_back(v);
            if (out.size() > static_cast<std::size_t>(LONGEST)) return false;
            // Leaves before v is raised past b, so a range that ends at the largest value of T
            // does not overflow.
            if (v == b) break;
        }
    }
    return !out.empty();
}

// The flush is part of the test, because fwrite may only have filled the buffer and a full disk
// shows when it is emptied.
bool WriteText(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// Charts come first, and if they fail no report is printed. With both json and csv given, json
// wins.
int PrintReport(const Cli& cli, const BalanceResults& results) {
    if (cli.Has("plot")) {
        if (std::string why; !WriteBalancePlots(results, cli.Get("plot"), why)) {
            std::fprintf(stderr, "brindle balance: the charts were not written: %s\n", why.c_str());
            return 1;
        }
    }
    const std::string report = cli.Has("json")  ? FormatBalanceJson(results)
                               : cli.Has("csv") ? FormatBalanceCsv(results)
                                                : FormatBalanceText(results);
    if (!WriteText(stdout, report)) {
        std::fprintf(stderr, "brindle balance: could not write the report: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

int RunMerge(const Cli& cli) {
    std::vector<BalanceResults> shards;
    // The words before index 2 are the command and merge; the rest are result files. With no
    // files, MergeBalance gives the error.
    for (std::size_t i = 2; i < cli.words.size(); ++i) {
        const std::string& path = cli.words[i];
        std::string text, why;
        if (!ReadText(path, text, why)) {
            std::fprintf(stderr, "brindle balance merge: cannot read '%s': %s\n", path.c_str(),
                         why.c_str());
            return 1;
        }
        std::optional<BalanceResults> shard = ParseBalanceResults(text, why);
        if (!shard) {
            std::fprintf(stderr, "brindle balance merge: '%s': %s\n", path.c_str(), why.c_str());
            return 1;
        }
        shards.push_back(std::move(*shard));
    }
    BalanceResults merged;
    if (std::string why; !MergeBalance(std::move(shards), merged, why)) {
        std::fprintf(stderr, "brindle balance merge: %s\n", why.c_str());
        return 1;
    }
    return PrintReport(cli, merged);
}

}  // namespace

int RunBalanceCommand(const Cli& cli) {
    if (cli.words.size() >= 2 && cli.words[1] == "merge") return RunMerge(cli);

    BalanceSweep sweep;
    if (!ParseList(cli.Get("levels", "1-10"), 1, sweep.levels))
        return Usage("--levels takes campaign levels from 1: 3, 1-10 or 1,4,7-9");
    const std::string seeds = cli.Get("seeds", "10");
    // A lone number is a count of seeds from 1; a range or list names them.
    if (std::uint64_t count = 0; ParseWhole(seeds, count)) {
        // A count of 20 means seeds 1 to 20. To play seed 5 alone, 5-5 works: it is no whole
        // number, so it goes to ParseList.
        if (count < 1 || count > 1'000'000) return Usage("--seeds takes 1 to 1000000 seeds");
        for (std::uint64_t s = 1; s <= count; ++s) sweep.seeds.push_back(s);
    } else if (!ParseList(seeds, std::uint64_t{0}, sweep.seeds)) {
        return Usage("--seeds takes a count (20), a range (1-20) or a list (1,5,9-12)");
    }
    // A policy named twice is played once; the set finds repeats and the sweep keeps the order
    // given.
    std::set<std::string> policies;
    for (const std::string& p : Split(cli.Get("policy", "first,random,greedy"), ',')) {
        if (p.empty()) return Usage("--policy takes a list of policies: first,random,greedy");
        if (policies.insert(p).second) sweep.policies.push_back(p);
    }
    const std::string speed = cli.Get("speed", "1");
    if (speed != "1" && speed != "2") return Usage("--speed takes 1 or 2, not '" + speed + "'");
    sweep.speed = speed == "2" ? 2 : 1;
    if (cli.Has("profile")) {
        sweep.profile = cli.Get("profile");
        if (sweep.profile.empty()) return Usage("--profile takes a profile name or file");
    }
    if (cli.Has("shard")) {
        const std::vector<std::string> parts = Split(cli.Get("shard"), '/');
        // 2/4 gives shardIndex 2 and shardCount 4. Text with no slash or with two gives another
        // number of parts and is refused.
        if (parts.size() != 2 || !ParseWhole(parts[0], sweep.shardIndex) ||
            !ParseWhole(parts[1], sweep.shardCount) || sweep.shardCount < 1 ||
            sweep.shardIndex < 1 || sweep.shardIndex > sweep.shardCount)
            return Usage("--shard takes K/N with 1 <= K <= N, not '" + cli.Get("shard") + "'");
        if (!cli.Has("out"))
            return Usage(
                "--shard needs --out FILE: the shard's results, for brindle balance merge");
    }
    BalanceRunOptions run;
    run.dataDir = ResolveDataDir(cli);
    // Without the option threads stays 0, which RunBalance takes as one worker per core; a 0 given
    // by hand is refused.
    if (cli.Has("threads") &&
        (!ParseWhole(cli.Get("threads"), run.threads) || run.threads < 1 || run.threads > 1024))
        return Usage("--threads takes 1 to 1024 workers");
    if (cli.Has("progress") || isatty(STDERR_FILENO)) {
        const bool terminal = isatty(STDERR_FILENO);
        // last starts at a value no count reaches, so the first call prints even at 0 matches
        // done. Later calls with an unchanged count print nothing, as RunBalance asks five times a
        // second.
        run.onProgress = [terminal, last = std::size_t(-1)](std::size_t done,
                                                            std::size_t total) mutable {
            if (done == last) return;
            last = done;
            // On a terminal one line redrawn; in a log a line per report.
            std::fprintf(stderr, "%sbalance: %zu/%zu matches (%zu%%)%s", terminal ? "\r" : "", done,
                         total, total ? done * 100 / total : 0,
                         terminal && done < total ? "" : "\n");
            std::fflush(stderr);
        };
    }

    BalanceResults results;
    if (std::string why; !RunBalance(sweep, run, results, why)) {
        std::fprintf(stderr, "brindle balance: %s\n", why.c_str());
        return 1;
    }
    // A failed report is remembered, not returned at once, so the results of the played matches
    // are still written to the file.
    int status = PrintReport(cli, results);
    if (cli.Has("out")) {
        const std::string path = cli.Get("out");
        if (std::string why; !WriteTextFile(path, WriteBalanceResults(results), why)) {
            std::fprintf(stderr, "brindle balance: could not write the results to '%s': %s\n",
                         path.c_str(), why.c_str());
            status = 1;
        }
    }
    // A failed match does not stop the sweep; it turns the exit status to 1 once the report and
    // the file have been dealt with.
    for (const BalanceMatch& m : results.matches)
        if (m.outcome == "error") {
            std::fprintf(stderr, "brindle balance: a match could not be played: %s\n",
                         m.error.c_str());
            status = 1;
            break;
        }
    return status;
}

}  // namespace brindle_app
