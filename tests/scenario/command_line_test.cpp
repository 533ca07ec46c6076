// The `brindle` command line as typed: the real binary, its exit status and what it says.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include "support/FixtureFiles.h"
#include "support/Shell.h"

namespace fs = std::filesystem;
using fixture_files::ReadFile;

namespace {

using shell::Quote;

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
    return line;
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brindle-cli-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // `stdoutTo` replaces the captured output with a file (/dev/full for a full disk).
    Outcome Brindle(const std::vector<std::string>& args, const std::string& stdoutTo = "") {
        const fs::path err = dir_ / "stderr.txt";
        // No display: a play command that gets past its options fails to open its window at once.
        std::string cmd =
            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none BRINDLE_SAVE_DIR=" +
            Quote((dir_ / "home").string()) + " " + Quote(BRINDLE_BINARY) + " --data " +
            Quote(BRINDLE_DATA_DIR);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " 2>" + Quote(err.string());
        if (!stdoutTo.empty()) cmd += " >" + Quote(stdoutTo);
        Outcome run;
        const shell::Result ran = shell::Run(cmd);
        run.status = ran.status;
        run.out = ran.out;
        run.err = ReadFile(err);
        return run;
    }

    fs::path dir_;
};

// What a command line that cannot mean what was typed gets: its status, the reason, and (for a
// malformed line) the command's usage. Nothing lands on stdout.
TEST_F(CommandLineTest, UnknownConflictingAndMalformedOptionsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        std::string usage;  // the start of the usage line shown, "" when none is
    };
    const std::string sim = "Usage: brindle sim --level";
    const std::string play = "Usage: brindle play [--level N";
    const std::string save = "Usage: brindle save show FILE";
    const std::vector<Case> cases = {
        {{"sim", "--levle", "5", "--level", "1", "--seed", "1"},
         2,
         "unknown option '--levle'",
         sim},
        {{"sim", "--level", "1", "--seed", "1", "--jsn"}, 2, "unknown option '--jsn'", sim},
        {{"sim", "--level", "1", "--seed", "1", "11"}, 2, "unexpected argument '11'", sim},
        {{"sim", "--level", "1", "--seed", "1", "--json=maybe"}, 2, "--json", sim},
        {{"sim", "--level", "1", "--seed"}, 2, "--seed", sim},
        // Endless is `--level endless`; a second way to say it could only contradict the first.
        {{"sim", "--level", "1", "--seed", "1", "--endless"}, 2, "unknown option '--endless'", sim},
        {{"play", "--level", "1", "--endless"}, 2, "--level excludes --endless", play},
        {{"play", "--tutorial", "--endless"}, 2, "excludes", play},
        {{"play", "--stats", "--shot-evry", "1"}, 2, "unknown option '--shot-evry'", play},
        {{"sim", "--level", "1", "--seed", "1", "--max-seconds", "inf"}, 2, "--max-seconds", ""},
        {{"sim", "--level", "1", "--seed", "1", "--max-seconds", "nan"}, 2, "--max-seconds", ""},
        {{"sim", "--level", "1", "--seed", "1", "--max-seconds", "1e30"}, 2, "--max-seconds", ""},
        {{"sim", "--level", "1", "--seed", "1", "--max-seconds", "-5"}, 2, "--max-seconds", ""},
        {{"play", "--quit-after", "nan"}, 2, "--quit-after", ""},
        {{"play", "--shot-dir", "d", "--shot-every", "inf"}, 2, "--shot-every", ""},
        {{"sim", "--level", "1", "--seed", "1", "--policy", "script:-5"}, 1, "skill -5", ""},
        {{"sim", "--level", "1", "--seed", "1", "--profile", "nobody"},
         1,
         "no profile 'nobody'",
         ""},
        {{"sim", "--level", "1", "--seed", "1", "--profile", ""}, 2, "--profile", ""},
        {{"sim", "--level", "1", "--seed", "1", "--policy", "script:999"}, 1, "skill 999", ""},
        {{"sim", "--level", "1", "--seed", "1", "--policy", "script:306,999"}, 1, "skill 999", ""},
        {{"save", "write", "r.json", "f.dat", "--encryption", "maybe"}, 2, "--encryption", save},
        {{"save", "show", "f.dat", "--encryption", "off"},
         2,
         "unknown option '--encryption'",
         save},
        {{"save", "show"}, 2, "FILE is required", save},
        {{"save", "show", "a.dat", "b.dat"}, 2, "unexpected argument 'b.dat'", save},
        {{"data", "frob"}, 2, "unknown sub-command 'frob' (check)", "Usage: brindle data check"},
        {{"data", "check", "--strict"},
         2,
         "unknown option '--strict'",
         "Usage: brindle data check"},
        {{"balance", "--level", "3"}, 2, "unknown option '--level'", "Usage: brindle balance"},
        {{"bogus"}, 2, "brindle: unknown command 'bogus'", "Usage: brindle [--data DIR]"},
        {{"--sav-dir", "x", "sim"}, 2, "unknown option '--sav-dir'", sim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Outcome run = Brindle(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (!c.usage.empty()) {
            EXPECT_NE(run.err.find("\n" + c.usage), std::string::npos) << run.err;
        }
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// Forms the old parser read wrongly, and the placements it allowed, mean what they say.
TEST_F(CommandLineTest, SwitchesValuesAndGlobalOptionsMeanWhatTheySay) {
    struct Case {
        std::vector<std::string> extra;
        bool json;
        std::string seconds;
    };
    const std::vector<Case> cases = {
        {{"--json"}, true, "3.00"},
        {{"--json=no"}, false, "3.00"},
        {{"--json=false"}, false, "3.00"},
        {{"--json=yes"}, true, "3.00"},
        {{}, false, "3.00"},
        // The global options may follow the command, as before.
        {{"--json", "--data", BRINDLE_DATA_DIR}, true, "3.00"},
        // A repeated option takes its last value, so that scripts can append to a default line.
        {{"--max-seconds", "5", "--json"}, true, "5.00"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"sim", "--level",       "1", "--seed",
                                         "1",   "--max-seconds", "3"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(Joined(args));
        const Outcome run = Brindle(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto j = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_EQ(!j.is_discarded(), c.json) << run.out;
        if (c.json) {
            EXPECT_EQ(j.value("level", ""), "1");
            EXPECT_EQ(j.value("match_seconds", 0.0), std::stod(c.seconds));
        } else {
            EXPECT_EQ(run.out.rfind("level: 1\n", 0), 0u) << run.out;
            EXPECT_NE(run.out.find("\nmatch seconds: " + c.seconds + "\n"), std::string::npos)
                << run.out;
        }
    }
    // A script of skills the content has is taken as before.
    const Outcome script = Brindle({"sim", "--level", "1", "--reached", "30", "--seed", "1",
                                    "--max-seconds", "2", "--policy", "script:306,310"});
    EXPECT_EQ(script.status, 0) << script.err;
}

// Every option a command's help lists is one the command takes, and the help of `save` lists
// `--encryption`.
TEST_F(CommandLineTest, EveryOptionInTheHelpIsAccepted) {
    const Outcome saveHelp = Brindle({"save", "--help"});
    EXPECT_EQ(saveHelp.status, 0);
    EXPECT_NE(saveHelp.out.find("--encryption on|off"), std::string::npos) << saveHelp.out;

    struct Case {
        std::string command;
        std::vector<std::string> base;
        // The options the help lists, each with a value it takes (none for a switch).
        std::vector<std::vector<std::string>> options;
    };
    const std::vector<Case> cases = {
        {"sim",
         {"sim", "--level", "1", "--seed", "1", "--max-seconds", "1"},
         {{"--policy", "greedy"},
          {"--speed", "2"},
          {"--reached", "3"},
          {"--json"},
          {"--progress"},
          {"--events", (dir_ / "e").string()},
          {"--max-seconds", "1"},
          {"--profile", "stage1_greedy"},
          {"--level", "endless"}}},
        // Past its options the window cannot open here: status 1, not a usage error.
        {"play",
         {"play"},
         {{"--level", "2"},
          {"--endless"},
          {"--tutorial"},
          {"--seed", "4"},
          {"--autoplay", "first"},
          {"--screenshot-at", "5", "s.bmp"},
          {"--quit-after", "1"},
          {"--stats"},
          {"--stress", "10"},
          {"--dump", "-"},
          {"--shot-dir", (dir_ / "shots").string(), "--shot-every", "2"}}},
    };
    for (const Case& c : cases) {
        const Outcome help = Brindle({c.command, "--help"});
        ASSERT_EQ(help.status, 0);
        for (const auto& option : c.options) {
            std::vector<std::string> args = c.base;
            args.insert(args.end(), option.begin(), option.end());
            SCOPED_TRACE(Joined(args));
            EXPECT_NE(help.out.find(option[0]), std::string::npos) << "not in the help";
            const Outcome run = Brindle(args);
            EXPECT_EQ(run.status, c.command == "sim" ? 0 : 1) << run.err;
            EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << run.err;
        }
    }
}

// A profile plays the match as a player who owns its entries: the tower is stronger from a second
// in and the free choice of the start comes then; a profile that says something the tree cannot
// mean is refused with the reason.
TEST_F(CommandLineTest, AProfileGivesTheTowerTheOwnedUpgrades) {
    const std::vector<std::string> base = {"sim", "--level",       "1",  "--seed",
                                           "1",   "--max-seconds", "30", "--json"};
    auto Run = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const Outcome run = Brindle(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out, nullptr, false);
    };
    const auto plain = Run({});
    const auto fresh = Run({"--profile", "new_player"});
    const auto owner = Run({"--profile", "everything"});
    ASSERT_FALSE(plain.is_discarded() || fresh.is_discarded() || owner.is_discarded());
    EXPECT_EQ(fresh["tower_max_health"], plain["tower_max_health"]);
    EXPECT_GT(owner["tower_max_health"].get<int>(), plain["tower_max_health"].get<int>());
    ASSERT_FALSE(owner["picks"].empty());
    EXPECT_EQ(owner["picks"][0]["time"].get<double>(), 1.0);
    if (!plain["picks"].empty()) {
        EXPECT_GT(plain["picks"][0]["time"].get<double>(), 1.0);
    }

    // Every shipped profile fits the shipped tree.
    for (const auto& e : fs::directory_iterator(fs::path(BRINDLE_DATA_DIR) / "profiles")) {
        SCOPED_TRACE(e.path().string());
        std::vector<std::string> args = {"sim", "--level",       "1", "--seed",
                                         "1",   "--max-seconds", "2"};
        args.insert(args.end(), {"--profile", e.path().stem().string()});
        EXPECT_EQ(Brindle(args).status, 0);
    }

    struct Bad {
        const char* profile;
        const char* message;
    };
    const Bad bad[] = {
        {R"({"AbilityUpgraded":[{"AbilityId":999,"IsBought":true}]})", "not in the ability tree"},
        {R"({"AbilityUpgraded":[{"AbilityId":1,"AbilitySubLevel":9}]})", "sub-levels, not 9"},
        {R"({"AbilityUpgraded":[{"AbilityId":1,"AbilitySubLevel":1},{"AbilityId":1}]})",
         "listed twice"},
        {R"({"AbilityUpgraded":[{"AbilityId":1,"AbilitySubLevel":1,"IsBought":true}]})",
         "IsBought must be false"},
        {R"({"Gold":-5})", "'Gold'"},
        {R"({"Abilities":[]})", "'Abilities' is not a profile field"},
        {"[1, 2]", "one JSON object"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.profile);
        const fs::path file = dir_ / "profile.json";
        std::ofstream(file) << b.profile;
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--profile", file.string()});
        const Outcome run = Brindle(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

// A run asked to write something that could not be written fails, with one line that says what
// and why; what could be written still is.
TEST_F(CommandLineTest, WritesThatFailMakeTheRunFail) {
    const fs::path file = dir_ / "a-file";
    std::ofstream(file) << "not a folder";
    const std::vector<std::string> match = {"sim", "--level",       "1", "--seed",
                                            "1",   "--max-seconds", "2"};
    struct Case {
        std::string name;
        std::vector<std::string> before;  // before the command: the global options
        std::vector<std::string> after;
        std::string stdoutTo;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"save dir is a file",
         {"--save-dir", file.string()},
         {},
         "",
         "brindle sim: the save was not written: cannot create the directory " + file.string()},
        {"save dir under a file",
         {"--save-dir", (file / "saves").string()},
         {},
         "",
         "brindle sim: the save was not written: cannot create the directory " +
             (file / "saves").string()},
        {"events on a full disk",
         {},
         {"--events", "/dev/full"},
         "",
         "brindle sim: could not write the events to '/dev/full': No space left on device"},
        {"events under a file",
         {},
         {"--events", (file / "events").string()},
         "",
         "brindle sim: could not write the events to '" + (file / "events").string() +
             "': Not a directory"},
        {"result on a full disk",
         {},
         {},
         "/dev/full",
         "brindle sim: could not write the result: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.before;
        args.insert(args.end(), match.begin(), match.end());
        args.insert(args.end(), c.after.begin(), c.after.end());
        const Outcome run = Brindle(args, c.stdoutTo);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message + "\n"), std::string::npos) << run.err;
        // The match was played and its result printed all the same.
        if (c.stdoutTo.empty()) {
            EXPECT_NE(run.out.find("\nresult: timeout\n"), std::string::npos) << run.out;
        }
    }
    // The same writes to places that take them succeed, and the timeline is there whole.
    const fs::path events = dir_ / "events.txt";
    std::vector<std::string> args = {"--save-dir", (dir_ / "saves").string()};
    args.insert(args.end(), match.begin(), match.end());
    args.insert(args.end(), {"--events", events.string()});
    const Outcome good = Brindle(args);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(ReadFile(events).find(" end timeout\n"), std::string::npos) << ReadFile(events);
    const fs::path save = dir_ / "saves" / "1.2_brindle_save.dat";
    ASSERT_TRUE(fs::exists(save));

    // The other commands that print what was asked for.
    const std::vector<std::pair<std::vector<std::string>, std::string>> printing = {
        {{"save", "show", save.string()}, "brindle save show: could not write the record: "},
        {{"data", "check"}, "brindle data check: could not write the report: "},
    };
    for (const auto& [command, message] : printing) {
        SCOPED_TRACE(Joined(command));
        EXPECT_EQ(Brindle(command).status, 0);
        const Outcome full = Brindle(command, "/dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find(message + "No space left on device\n"), std::string::npos)
            << full.err;
    }
}

}  // namespace
