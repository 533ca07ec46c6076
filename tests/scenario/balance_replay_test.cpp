// `brindle balance` and `brindle sim --record/--replay`: the sweep over worker threads in this
// process, and the binary's shards, merge and replays over the shipped content.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/MatchRunner.h"
#include "support/FixtureFiles.h"
#include "support/Shell.h"

namespace fs = std::filesystem;
using fixture_files::ReadFile;
using fixture_files::WriteFile;
using namespace brindle_app;

namespace {

// A status of -1 means no command has finished yet. Brindle replaces it with the binary's exit
// status, which the tests compare with 0 for success, 1 for a run that failed and 2 for refused
// options.
struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

using shell::Quote;

// Gives each test an empty folder of its own in dir_ and a way to run the built binary. Tests of
// the library call RunBalance, MergeBalance or MatchRunner in this process; tests of the command
// line go through Brindle.
class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the test's name
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() /
               ("brindle-balance-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder of the same name may remain from a run that was cut
        // short. It has to go before the folder is made anew, or its files would mix with this
        // test's.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failed clean-up there instead of throwing out
        // of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the binary through the shell and waits for it. Standard output comes back from
    // shell::Run, while standard error goes through a file in dir_, so a test can look at the two
    // apart. The data folder is a global option and stands before the subcommand in args.
    ProcessRun Brindle(const std::vector<std::string>& args,
                       const std::string& dataDir = BRINDLE_DATA_DIR) {
        const fs::path err = dir_ / "stderr";
        std::string cmd = Quote(BRINDLE_BINARY) + " --data " + Quote(dataDir);
        // Every argument is quoted, so paths with spaces and values such as "1-3,6" reach the
        // binary as one word.
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " 2>" + Quote(err.string());
        ProcessRun run;
        const shell::Result ran = shell::Run(cmd);
        run.status = ran.status;
        run.out = ran.out;
        // The next call writes over the same file, so its text is copied into the result here and
        // earlier runs keep their own.
        run.err = ReadFile(err);
        return run;
    }

    fs::path dir_;
};

// Three levels, three policies and three seeds make 3 x 3 x 3 = 27 matches, enough for four
// workers to share them out differently than one worker does.
BalanceSweep SmallSweep() {
    BalanceSweep sweep;
    sweep.levels = {1, 2, 5};
    sweep.policies = {"first", "random", "greedy"};
    sweep.seeds = {1, 2, 3};
    return sweep;
}

// Plays the sweep in this process over the shipped content. A failure is only recorded, because
// ASSERT cannot be used in a function that returns a value, and the results come back even then.
// Callers that index into matches check its size first.
BalanceResults Sweep(const BalanceSweep& sweep, int threads) {
    BalanceRunOptions options;
    options.dataDir = BRINDLE_DATA_DIR;
    options.threads = threads;
    BalanceResults results;
    std::string error;
    EXPECT_TRUE(RunBalance(sweep, options, results, error)) << error;
    return results;
}

}  // namespace

// Each worker plays many matches one after the other, in an order that depends on how many there
// are: whatever one match leaves behind on its thread must not reach the next.
TEST_F(BalanceTest, ResultsDoNotDependOnTheNumberOfWorkers) {
    const BalanceSweep sweep = SmallSweep();
    const BalanceResults one = Sweep(sweep, 1);
    const BalanceResults four = Sweep(sweep, 4);
    // Without this check two empty results would compare equal below and the test would pass with
    // nothing played.
    ASSERT_EQ(one.matches.size(), sweep.TotalMatches());
    EXPECT_EQ(WriteBalanceResults(one), WriteBalanceResults(four));
    EXPECT_EQ(FormatBalanceJson(one), FormatBalanceJson(four));

    // A match inside the sweep is the match `brindle sim` plays on its own.
    for (const BalanceMatch& m : one.matches) {
        // Leaves level 5 with seed 2, which is one match per policy: three lone runs instead of
        // 27.
        if (m.seed != 2 || m.level != 5) continue;
        SCOPED_TRACE(m.policy);
        SimOptions options;
        options.level = m.level;
        options.seed = m.seed;
        options.policy = m.policy;
        options.dataDir = BRINDLE_DATA_DIR;
        SimResult alone;
        std::string error;
        ASSERT_TRUE(MatchRunner(options).Run(alone, error)) << error;
        EXPECT_EQ(m.outcome, alone.outcome);
        EXPECT_EQ(m.stars, alone.stars);
        EXPECT_EQ(m.towerHealth, alone.towerHealth);
        // The sweep keeps its seconds at the precision FormatSeconds writes. The lone run's raw
        // value takes the same way through text, as otherwise digits beyond that precision would
        // make equal matches differ.
        EXPECT_EQ(m.matchSeconds, std::stod(FormatSeconds(alone.matchSeconds)));
    }
}

// Each shipped level is met by exactly one shipped profile, and a ladder with a gap or an overlap
// is refused before any match is played.
TEST_F(BalanceTest, ByLevelPlaysEachLevelAsThePlayerWhoMeetsIt) {
    BalanceSweep sweep;
    for (int l = 1; l <= 30; ++l) sweep.levels.push_back(l);
    sweep.profile = BalanceSweep::BY_LEVEL;
    std::map<int, std::string> byLevel;
    std::string error;
    ASSERT_TRUE(ProfilesByLevel(sweep, BRINDLE_DATA_DIR, byLevel, error)) << error;
    // Levels 10 and 11 are the two sides of the step from one profile to the next. at() throws for
    // a level with no profile, where [] would quietly add an empty name.
    EXPECT_EQ(byLevel.at(1), "new_player");
    EXPECT_EQ(byLevel.at(10), "new_player");
    EXPECT_EQ(byLevel.at(11), "stage1_greedy");
    EXPECT_EQ(byLevel.at(30), "stage2_greedy");

    // One set of profile files that must be refused; message is a part of the error text to look
    // for.
    struct Ladder {
        const char* name;
        std::vector<std::pair<std::string, std::string>> profiles;  // file stem, Levels
        const char* message;
    };
    // In the gap case 1-4 and 6-9 leave level 5 to nobody; in the overlap case 1-5 and 5-9 both
    // claim it. The last two are not ranges: one is a word, the other runs from 9 down to 1.
    const Ladder bad[] = {
        {"gap", {{"a", "1-4"}, {"b", "6-9"}}, "holding level 5"},
        {"overlap", {{"a", "1-5"}, {"b", "5-9"}}, "both meet level 5"},
        {"not a range", {{"a", "five"}}, "Levels is a level or a range"},
        {"backwards", {{"a", "9-1"}}, "Levels is a level or a range"},
    };
    for (const Ladder& l : bad) {
        SCOPED_TRACE(l.name);
        const fs::path data = dir_ / l.name;
        fs::create_directories(data / "profiles");
        // The profile files hold nothing but Levels, so the refusal can only come from the ladder.
        for (const auto& [stem, levels] : l.profiles)
            WriteFile(data / "profiles" / (stem + ".json"), R"({"Levels":")" + levels + R"("})");
        BalanceSweep s;
        // Level 5 has to be among the levels asked for, as it is the one missing or claimed twice
        // in the first two cases.
        s.levels = {1, 5};
        s.profile = BalanceSweep::BY_LEVEL;
        // Cleared so that the message of the case before cannot satisfy this one's search.
        error.clear();
        EXPECT_FALSE(ProfilesByLevel(s, data.string(), byLevel, error));
        EXPECT_NE(error.find(l.message), std::string::npos) << error;
    }

    // The sweep plays level 11 as the stage-1 player: a tower the tree has made stronger.
    BalanceSweep played;
    played.levels = {10, 11};
    played.policies = {"first"};
    played.seeds = {1};
    played.profile = BalanceSweep::BY_LEVEL;
    const BalanceResults r = Sweep(played, 2);
    // One policy and one seed leave one match per level: index 0 is level 10 and index 1 is level
    // 11. The size is asserted because both are read next.
    ASSERT_EQ(r.matches.size(), 2u);
    EXPECT_GT(r.matches[1].towerMaxHealth, r.matches[0].towerMaxHealth);
}

// A profile's player passes through the menu before the match, as a player does; the menu's
// start once chose the campaign over the endless run asked for, which then ended at its first
// boss as a won campaign level.
TEST_F(BalanceTest, EndlessWithAProfileStaysEndless) {
    SimOptions options;
    options.mode = SimOptions::Mode::Endless;
    options.seed = 1;
    options.policy = "greedy";
    options.dataDir = BRINDLE_DATA_DIR;
    options.profile = "stage1_greedy";
    // Bounds the game time of a run that has no last level to win.
    options.maxSeconds = 600;
    SimResult result;
    std::string error;
    ASSERT_TRUE(MatchRunner(options).Run(result, error)) << error;
    // A run that stops at the time limit would also pass this check, so the count of passes below
    // is what shows that the run went on beyond its first.
    EXPECT_NE(result.outcome, "won");
    EXPECT_GT(result.passes, 1);
}

// A small sweep of the shipped campaign keeps the curve's shape: the first level is a win for a
// player who chooses, every match ends, and the late levels are harder than the first.
TEST_F(BalanceTest, ShippedCampaignHasACurve) {
    BalanceSweep sweep;
    sweep.levels = {1, 2, 15, 30};
    sweep.policies = {"random", "greedy"};
    // Four levels, two policies and six seeds make 48 matches, with six for each pair of level and
    // policy.
    for (std::uint64_t s = 1; s <= 6; ++s) sweep.seeds.push_back(s);
    sweep.profile = BalanceSweep::BY_LEVEL;
    const BalanceResults r = Sweep(sweep, 4);
    std::map<std::pair<int, std::string>, int> wins;
    for (const BalanceMatch& m : r.matches) {
        SCOPED_TRACE("level " + std::to_string(m.level) + " " + m.policy + " seed " +
                     std::to_string(m.seed));
        EXPECT_TRUE(m.outcome == "won" || m.outcome == "lost") << m.outcome << " " << m.error;
        // The comparison adds 1 for a win and 0 otherwise, so a pair that never won still gets an
        // entry of 0.
        wins[{m.level, m.policy}] += m.outcome == "won";
    }
    auto won = [&](int level, const char* policy) { return wins[{level, policy}]; };
    EXPECT_EQ(won(1, "greedy"), 6);
    // With all six wins on level 1 this comes down to level 2 having at least as many greedy wins
    // as level 30: 6 + 4 >= 3 + 6 holds, 6 + 2 >= 3 + 6 does not.
    EXPECT_GE(won(1, "greedy") + won(2, "greedy"), won(30, "greedy") + 6);
    // The late levels are beatable, by some policy on some seed of these few.
    EXPECT_GT(won(15, "greedy") + won(30, "greedy") + won(30, "random"), 0);
}

// The results are written by hand and no match is played, so each figure of the report can be
// worked out from the four matches below.
TEST_F(BalanceTest, ReportCountsWhatTheMatchesDid) {
    BalanceResults r;
    r.sweep.levels = {4};
    r.sweep.policies = {"greedy", "first"};
    r.sweep.seeds = {1, 2};
    r.skillNames = {{301, "Firebolt"}, {302, "Icebolt"}};
    // Fills in one match. The seconds follow from the seed, 100 for seed 1 and 200 for seed 2, and
    // the tower's full health is 100, so health reads as a percentage.
    auto match = [](std::string policy, std::uint64_t seed, std::string outcome, int stars,
                    int health, std::vector<int> owned, std::map<int, long long> damage) {
        BalanceMatch m;
        m.level = 4;
        m.policy = std::move(policy);
        m.seed = seed;
        m.outcome = std::move(outcome);
        m.stars = stars;
        m.matchSeconds = seed * 100.0;
        m.towerLevel = 6;
        m.towerHealth = health;
        m.towerMaxHealth = 100;
        m.owned = std::move(owned);
        m.damage = std::move(damage);
        return m;
    };
    // Damage under key 0 belongs to no named skill but counts in the total: 800 + 200 + 1000 + 0 =
    // 2000. The last match owns a skill that did no damage, which tells owning from damaging.
    r.matches = {match("greedy", 1, "won", 3, 100, {301}, {{0, 500}, {301, 300}}),
                 match("greedy", 2, "lost", 0, 0, {301, 302}, {{0, 100}, {301, 50}, {302, 50}}),
                 match("first", 1, "timeout", 0, 40, {}, {{0, 1000}}),
                 match("first", 2, "won", 2, 60, {302}, {{0, 0}, {302, 0}})};
    const nlohmann::json j = nlohmann::json::parse(FormatBalanceJson(r));
    // One level with two policies gives two rows, one for each pair.
    ASSERT_EQ(j["levels"].size(), 2u);
    // Rows in the sweep's order of policies.
    const auto& greedy = j["levels"][0];
    EXPECT_EQ(greedy["policy"], "greedy");
    EXPECT_EQ(greedy["win_rate"], 0.5);
    // The lost match counts with its 0 stars: (3 + 0) / 2 = 1.5. Health is averaged the same way,
    // as a share of the full tower: (1.0 + 0.0) / 2 = 0.5.
    EXPECT_EQ(greedy["mean_stars"], 1.5);
    EXPECT_EQ(greedy["mean_health_left"], 0.5);
    // Seeds 1 and 2 lasted 100 and 200 seconds, so the mean is 150.
    EXPECT_EQ(greedy["mean_match_seconds"], 150.0);
    const auto& first = j["levels"][1];
    EXPECT_EQ(first["timeouts"], 1);
    EXPECT_EQ(first["wins"], 1);
    // Key 0 has no name and gets no row here.
    ASSERT_EQ(j["skills"].size(), 2u);
    const auto& fire = j["skills"][0];
    EXPECT_EQ(fire["name"], "Firebolt");
    // Two of the four matches own it, both greedy ones. One was won and one lost, which gives the
    // win rate of 0.5 below.
    EXPECT_EQ(fire["taken_rate"], 0.5);
    EXPECT_EQ(fire["damage_share"], 0.175);  // 350 of 2000
    EXPECT_EQ(fire["win_rate_owned"], 0.5);
    const auto& ice = j["skills"][1];
    // Owned by the lost greedy match and the won second match of "first", so one win in two. Its
    // damage is 50 + 0.
    EXPECT_EQ(ice["win_rate_owned"], 0.5);
    EXPECT_EQ(ice["damage"], 50);
}

// The binary end to end: the shards' files, merged in any order, give the single run's report.
TEST_F(BalanceTest, MergedShardsGiveTheSingleRunsReport) {
    const std::vector<std::string> sweep = {"balance", "--levels", "1-3,6",        "--seeds",
                                            "2-4",     "--policy", "greedy,random"};
    // Adds options to a copy of the common arguments, so the single run and the shards are sure to
    // ask for the same sweep.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    for (const char* format : {"--json", "--csv"}) {
        SCOPED_TRACE(format);
        const ProcessRun single = Brindle(with({format, "--threads", "3"}));
        ASSERT_EQ(single.status, 0) << single.err;
        std::vector<std::string> merge = {"balance", "merge", format};
        // The shards are made and listed as 3, 1, 2, so merge cannot rely on the order of its
        // files.
        for (int k : {3, 1, 2}) {
            const std::string file = (dir_ / ("shard" + std::to_string(k))).string();
            // A shard is given no report format: it writes its results to a file, and the format
            // is chosen when they are merged.
            const ProcessRun shard =
                Brindle(with({"--shard", std::to_string(k) + "/3", "--out", file}));
            ASSERT_EQ(shard.status, 0) << shard.err;
            merge.push_back(file);
        }
        const ProcessRun merged = Brindle(merge);
        ASSERT_EQ(merged.status, 0) << merged.err;
        // Compared as whole text, so the order of rows and the form of numbers must match as well
        // as the values.
        EXPECT_EQ(merged.out, single.out);
    }
    const ProcessRun single = Brindle(with({"--json"}));
    // Levels 1, 2, 3 and 6, seeds 2 to 4 and two policies: 4 x 3 x 2 = 24. It shows that the range
    // and the list in "1-3,6" were both read.
    EXPECT_EQ(nlohmann::json::parse(single.out)["matches"], 24);
}

// Two levels, one policy and three seeds make six matches, split over two shards. The good pair is
// merged first, so that a refusal later can only come from what a case spoiled.
TEST_F(BalanceTest, MergeRefusesShardsThatDoNotMakeOneSweep) {
    BalanceSweep sweep;
    sweep.levels = {1, 2};
    sweep.policies = {"first"};
    sweep.seeds = {1, 2, 3};
    sweep.shardCount = 2;
    std::vector<BalanceResults> shards;
    for (int k : {1, 2}) {
        // Shards are numbered from 1, as in "1/2" on the command line.
        sweep.shardIndex = k;
        shards.push_back(Sweep(sweep, 2));
    }
    ASSERT_EQ(shards[0].matches.size() + shards[1].matches.size(), 6u);
    BalanceResults merged;
    std::string error;
    ASSERT_TRUE(MergeBalance(shards, merged, error)) << error;
    EXPECT_EQ(merged.matches.size(), 6u);

    // spoil changes a copy of the good shards in one way, and says is a part of the error that
    // must follow.
    struct Case {
        const char* name;
        std::function<void(std::vector<BalanceResults>&)> spoil;
        const char* says;
    };
    // "other seeds" changes only what the shard says it swept, not its matches. Dropping a match
    // leaves five where the sweep has six. The stranger keeps the count at six but carries seed 9,
    // so counting alone would not find it.
    const std::vector<Case> cases = {
        {"missing", [](auto& s) { s.pop_back(); }, "shard 2/2 is missing"},
        {"twice", [](auto& s) { s[1] = s[0]; }, "shard 1/2 is given twice"},
        {"other seeds",
         [](auto& s) {
             s[1].sweep.seeds = {1, 2, 4};
         },
         "different sweeps"},
        {"other content", [](auto& s) { s[1].contentHash = "0"; }, "different content"},
        {"a match dropped", [](auto& s) { s[1].matches.pop_back(); }, "the sweep 6"},
        {"a stranger", [](auto& s) { s[1].matches.back().seed = 9; }, "is not of the sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BalanceResults> spoilt = shards;
        c.spoil(spoilt);
        error.clear();
        EXPECT_FALSE(MergeBalance(spoilt, merged, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }

    // Through its file, a shard reads back as it was written.
    std::string why;
    // The two are compared in written form, which covers whatever the file holds without a
    // field-by-field comparison here.
    const auto back = ParseBalanceResults(WriteBalanceResults(shards[0]), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(WriteBalanceResults(*back), WriteBalanceResults(shards[0]));
}

TEST_F(BalanceTest, PlotWritesEveryChartAsPngAndSvg) {
    const fs::path plots = dir_ / "plots";
    const ProcessRun run = Brindle(
        {"balance", "--levels", "1-2", "--seeds", "2", "--threads", "2", "--plot", plots.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* chart : {"win_rate", "stars", "damage_share"}) {
        SCOPED_TRACE(chart);
        // These are the eight bytes every PNG file starts with. For a missing or short file substr
        // gives fewer bytes, which fails the comparison rather than throwing.
        EXPECT_EQ(ReadFile(plots / (std::string(chart) + ".png")).substr(0, 8),
                  "\x89PNG\r\n\x1a\n");
        EXPECT_NE(ReadFile(plots / (std::string(chart) + ".svg")).find("<svg"), std::string::npos);
    }
    // A folder that cannot be made is a failure, said in one line.
    WriteFile(dir_ / "file", "x");
    // The plot folder is asked for beneath a regular file, which fails whatever rights the user
    // running the test has.
    const ProcessRun blocked = Brindle({"balance", "--levels", "1", "--seeds", "1", "--policy",
                                        "first", "--plot", (dir_ / "file" / "plots").string()});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("the charts were not written"), std::string::npos) << blocked.err;
}

// The chart libraries are loaded by the first chart only: a sim or a sweep without charts never
// maps cairo (nor the window's SDL), which would cost every short run its relocation.
TEST_F(BalanceTest, ChartAndWindowLibrariesLoadOnlyWhenUsed) {
    // Runs the binary with the dynamic loader's own log switched on and returns that log, which
    // names the libraries loaded. It goes to files beside the prefix given, so throwing away the
    // program's output loses nothing of it.
    const auto loaded = [&](const std::vector<std::string>& args) {
        const fs::path log = dir_ / "loader";
        std::string cmd = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + Quote(log.string()) + " " +
                          Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR);
        for (const auto& a : args) cmd += " " + Quote(a);
        const shell::Result ran = shell::Run(cmd + " >/dev/null 2>&1");
        EXPECT_EQ(ran.status, 0) << cmd;
        // The loader writes one file per process, named after it.
        std::string text;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().rfind("loader.", 0) == 0) {
                text += ReadFile(entry.path());
                // Removed once read, so the next call does not find this run's libraries in its
                // own log.
                fs::remove(entry.path());
            }
        // The tests below look for names that must be absent, and an empty log would pass them
        // all. A library the binary always needs proves that the log was written.
        EXPECT_NE(text.find("libstdc++"), std::string::npos) << "no loader log for " << cmd;
        return text;
    };
    const std::string sim =
        loaded({"sim", "--level", "1", "--seed", "1", "--max-seconds", "1", "--json"});
    EXPECT_EQ(sim.find("libcairo"), std::string::npos);
    EXPECT_EQ(sim.find("libSDL2"), std::string::npos);
    const std::string sweep = loaded({"balance", "--levels", "1", "--seeds", "1", "--policy",
                                      "first", "--threads", "1", "--json"});
    EXPECT_EQ(sweep.find("libcairo"), std::string::npos);
    const std::string charts =
        loaded({"balance", "--levels", "1", "--seeds", "1", "--policy", "first", "--threads", "1",
                "--plot", (dir_ / "plots").string()});
    // Finding the plot module and cairo here also shows that the searches above would have seen
    // them, had they been loaded.
    EXPECT_NE(charts.find("brindle-plot.so"), std::string::npos);
    EXPECT_NE(charts.find("libcairo"), std::string::npos);
    EXPECT_EQ(charts.find("libSDL2"), std::string::npos);
}

// Options that cannot be read end with status 2, while well-formed ones that name an unknown
// policy or profile end with status 1.
TEST_F(BalanceTest, SweepOptionsAreChecked) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Levels and seeds start at 1, and ranges must run upwards. The shard "3/2" comes with --out,
    // so it is refused for its number and not for the missing file; "1/2" is a good shard that
    // lacks only --out.
    const std::vector<Case> cases = {
        {{"--levels", "0-3"}, "--levels takes"},
        {{"--levels", "3-1"}, "--levels takes"},
        {{"--seeds", "0"}, "--seeds takes"},
        {{"--shard", "3/2", "--out", "x"}, "--shard takes"},
        {{"--shard", "1/2"}, "--shard needs --out"},
        {{"--threads", "0"}, "--threads takes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"balance"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[1]);
        const ProcessRun run = Brindle(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    const ProcessRun unknownPolicy =
        Brindle({"balance", "--levels", "1", "--seeds", "1", "--policy", "lazy", "--threads", "1"});
    EXPECT_EQ(unknownPolicy.status, 1);
    const ProcessRun unknownProfile = Brindle(
        {"balance", "--levels", "1", "--seeds", "1", "--profile", "veteran", "--threads", "1"});
    EXPECT_EQ(unknownProfile.status, 1);
    EXPECT_NE(unknownProfile.err.find("no profile 'veteran'"), std::string::npos)
        << unknownProfile.err;
}

// A replay plays the recorded inputs, not the policy: the result and timeline are the recorded
// match's to the byte, even with the policy in the file changed.
TEST_F(BalanceTest, ReplayReproducesItsMatchByteForByte) {
    // Positions matter in these rows: match[1] is read as the level and match[5] as the policy, so
    // extra options such as --speed go at the end.
    const std::vector<std::vector<std::string>> matches = {
        {"--level", "2", "--seed", "7", "--policy", "random", "--speed", "2"},
        {"--level", "5", "--seed", "3", "--policy", "greedy"},
    };
    for (const auto& match : matches) {
        SCOPED_TRACE(match[1] + " " + match[5]);
        const fs::path replay = dir_ / "match.replay";
        std::vector<std::string> args = {
            "sim", "--json", "--events", (dir_ / "a.events").string(), "--record", replay.string()};
        args.insert(args.end(), match.begin(), match.end());
        const ProcessRun recorded = Brindle(args);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        // With no recorded inputs, the replay could match without having played back a single
        // choice.
        ASSERT_FALSE(nlohmann::json::parse(ReadFile(replay))["inputs"].empty());

        nlohmann::json file = nlohmann::json::parse(ReadFile(replay));
        // Always a policy other than the recorded one: greedy becomes first, and random becomes
        // greedy.
        file["policy"] = match[5] == "greedy" ? "first" : "greedy";
        WriteFile(dir_ / "other-policy.replay", file.dump());
        for (const fs::path& r : {replay, dir_ / "other-policy.replay"}) {
            const ProcessRun played =
                Brindle({"sim", "--json", "--events", (dir_ / "b.events").string(), "--replay", r});
            ASSERT_EQ(played.status, 0) << played.err;
            if (r == replay) {
                EXPECT_EQ(played.out, recorded.out);
            } else {
                // The result names the policy the file names; everything played is the same.
                nlohmann::json a = nlohmann::json::parse(played.out);
                nlohmann::json b = nlohmann::json::parse(recorded.out);
                EXPECT_NE(a["policy"], b["policy"]);
                // The policy's name is the one expected difference, so it is taken out of both
                // before the rest is compared.
                a.erase("policy");
                b.erase("policy");
                EXPECT_EQ(a.dump(), b.dump());
            }
            // The timeline has to match for the changed file too; a replay that asked the policy
            // for its choices would part from the recording here.
            EXPECT_EQ(ReadFile(dir_ / "b.events"), ReadFile(dir_ / "a.events"));
        }
    }
}

TEST_F(BalanceTest, ReplayIsRefusedWhereItCannotPlayItsMatch) {
    const fs::path replay = dir_ / "match.replay";
    const ProcessRun recorded = Brindle(
        {"sim", "--level", "3", "--seed", "4", "--policy", "greedy", "--record", replay.string()});
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    // The same content elsewhere plays it; one number changed does not.
    const fs::path data = dir_ / "data";
    // A copy in another folder must be accepted, so the check cannot depend on where the content
    // lies.
    fs::copy(BRINDLE_DATA_DIR, data, fs::copy_options::recursive);
    EXPECT_EQ(Brindle({"sim", "--replay", replay.string()}, data.string()).status, 0);
    const fs::path tuning = data / "assets" / "tuning.json";
    // Without the file, the next line would make a new one rather than change a shipped one.
    ASSERT_TRUE(fs::exists(tuning));
    // The added line break leaves the JSON values as they were, so the refusal rests on the file's
    // text and not on its meaning.
    WriteFile(tuning, ReadFile(tuning) + "\n");
    const ProcessRun other = Brindle({"sim", "--replay", replay.string()}, data.string());
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("was recorded with other content"), std::string::npos) << other.err;

    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        const char* says;
    };
    // The first three spoil the course of play: the last input moves one step later, an input is
    // added far beyond the match's end, and the first names a button that is not there. The last
    // two spoil the file's header fields.
    const std::vector<Case> cases = {
        {"a pick a frame late",
         [](nlohmann::json& j) {
             j["inputs"].back()["step"] = j["inputs"].back()["step"].get<int>() + 1;
         },
         "does not follow its replay"},
        {"an input after the end",
         [](nlohmann::json& j) {
             nlohmann::json extra = j["inputs"].back();
             extra["step"] = 10'000'000;
             j["inputs"].push_back(extra);
         },
         "not played"},
        {"a button not offered",
         [](nlohmann::json& j) { j["inputs"][0]["button"] = "NoSuchButton"; }, "does not offer"},
        {"another version", [](nlohmann::json& j) { j["brindle_replay"] = 99; }, "version"},
        {"no seed", [](nlohmann::json& j) { j.erase("seed"); }, "missing or mistyped"},
    };
    const nlohmann::json good = nlohmann::json::parse(ReadFile(replay));
    // The cases read both the first and the last input, and two inputs keep those apart.
    ASSERT_GE(good["inputs"].size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good recording, so the changes do not add up.
        nlohmann::json j = good;
        c.spoil(j);
        WriteFile(dir_ / "spoilt.replay", j.dump());
        const ProcessRun run = Brindle({"sim", "--replay", (dir_ / "spoilt.replay").string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // A file that is not JSON and a file that does not exist both fail as a run, with status 1.
    // Giving --seed beside --replay is refused as an option, with status 2, since the replay
    // already holds its seed.
    WriteFile(dir_ / "text.replay", "not json");
    EXPECT_EQ(Brindle({"sim", "--replay", (dir_ / "text.replay").string()}).status, 1);
    EXPECT_EQ(Brindle({"sim", "--replay", (dir_ / "none.replay").string()}).status, 1);
    EXPECT_EQ(Brindle({"sim", "--replay", replay.string(), "--seed", "5"}).status, 2);
}
