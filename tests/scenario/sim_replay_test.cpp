// `brindle sim` as a player runs it: the real binary over the shipped content.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "progress/DateTimeText.h"
#include "progress/EncryptFile.h"
#include "services/BuildSettings.h"
#include "support/FixtureFiles.h"
#include "support/Shell.h"

namespace fs = std::filesystem;
using fixture_files::EditJson;
using fixture_files::ReadFile;
using fixture_files::WriteFile;

namespace {

struct ProcessRun {
    int status = -1;
    std::string out;
};

using shell::Quote;

// Runs the binary with the shipped content (or `dataDir`), under the environment settings
// `env` ("NAME=value ..."); stderr is dropped (warnings of content problems) unless a file is
// named for it.
ProcessRun BrindleWith(const std::vector<std::string>& args, const std::string& stderrFile,
                       const std::string& env, const std::string& dataDir = BRINDLE_DATA_DIR) {
    std::string cmd = (env.empty() ? "" : "env " + env + " ") + Quote(BRINDLE_BINARY) + " --data " +
                      Quote(dataDir);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>" + (stderrFile.empty() ? std::string("/dev/null") : Quote(stderrFile));
    ProcessRun run;
    const shell::Result ran = shell::Run(cmd);
    run.status = ran.status;
    run.out = ran.out;
    return run;
}

ProcessRun Brindle(const std::vector<std::string>& args, const std::string& stderrFile = "") {
    return BrindleWith(args, stderrFile, "");
}

class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brindle-sim-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The result object and the timeline of one run.
    std::pair<std::string, std::string> Sim(std::vector<std::string> args, const std::string& tag,
                                            const std::string& env = "",
                                            const std::string& dataDir = BRINDLE_DATA_DIR) {
        const fs::path events = dir_ / (tag + ".events");
        args.insert(args.begin(), "sim");
        args.insert(args.end(), {"--json", "--events", events.string()});
        ProcessRun run = BrindleWith(args, "", env, dataDir);
        EXPECT_EQ(run.status, 0) << "brindle sim failed for " << tag;
        return {run.out, ReadFile(events)};
    }
    fs::path dir_;
};

// The golden replay: a seeded greedy match of the first level. When the game's behaviour changes
// on purpose, the new output is written beside the build and can be copied over the fixture.
TEST_F(SimTest, SeededMatchReplaysTheCheckedInLog) {
    const std::string name = "level_1_greedy_seed_42";
    const auto [result, events] = Sim({"--level", "1", "--seed", "42", "--policy", "greedy"}, name);
    const fs::path golden = fs::path(BRINDLE_FIXTURES_DIR) / "replays";
    const fs::path fresh = fs::path(BRINDLE_BINARY).parent_path() / "replays-new";
    const std::string oldResult = ReadFile(golden / (name + ".json"));
    const std::string oldEvents = ReadFile(golden / (name + ".events"));
    if (result == oldResult && events == oldEvents) {
        // A new output left by an earlier failure would only mislead.
        std::error_code ec;
        fs::remove(fresh / (name + ".json"), ec);
        fs::remove(fresh / (name + ".events"), ec);
        return;
    }
    WriteFile(fresh / (name + ".json"), result);
    WriteFile(fresh / (name + ".events"), events);
    ADD_FAILURE() << "the replay changed; the new output is in " << (fresh / name).string()
                  << ".{json,events}; compare with " << (golden / name).string()
                  << ".{json,events} and copy it over if the change is meant";
}

TEST_F(SimTest, SameSeedAndOptionsGiveIdenticalOutput) {
    const std::vector<std::string> args = {"--level",  "3",      "--seed",  "9",
                                           "--policy", "random", "--speed", "2"};
    const auto first = Sim(args, "a");
    const auto second = Sim(args, "b");
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_FALSE(first.second.empty());
    // The seed reaches the match: another one plays another match.
    const auto other =
        Sim({"--level", "3", "--seed", "10", "--policy", "random", "--speed", "2"}, "c");
    EXPECT_NE(first.second, other.second);
}

// Nothing in a match may hang on where objects sit in memory. The second process runs without
// the allocator's caches, with freed memory scribbled over and with the content under a longer
// path, so objects land at other addresses and freed ones are reused in another order.
TEST_F(SimTest, SameMatchWhateverTheHeapLayout) {
    const fs::path movedData =
        dir_ / "content-copied-under-a-much-longer-path-to-shift-the-heap" / "data";
    fs::create_directories(movedData.parent_path());
    fs::copy(BRINDLE_DATA_DIR, movedData, fs::copy_options::recursive);
    const std::string heap = "GLIBC_TUNABLES=glibc.malloc.tcache_count=0 MALLOC_PERTURB_=165";
    const std::vector<std::vector<std::string>> matches = {
        // Sub-towers fall and spawn groups come and go for hundreds of seconds here.
        {"--level", "endless", "--seed", "13", "--policy", "first", "--max-seconds", "900"},
        {"--level", "9", "--seed", "3", "--policy", "greedy"},
    };
    for (const auto& args : matches) {
        const std::string tag = args[1] + "-" + args[3];
        SCOPED_TRACE(tag);
        const auto plain = Sim(args, tag + "-plain");
        const auto moved = Sim(args, tag + "-moved", heap, movedData.string());
        ASSERT_FALSE(plain.second.empty());
        EXPECT_EQ(plain.second, moved.second);
        EXPECT_EQ(plain.first, moved.first);
    }
}

TEST_F(SimTest, TextOutputAndProgressLinesAreStableToo) {
    const std::vector<std::string> args = {"sim", "--level", "1", "--seed", "3", "--progress"};
    const ProcessRun a = Brindle(args);
    const ProcessRun b = Brindle(args);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("t=10.00s "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\nresult: "), std::string::npos) << a.out;
}

// Every shipped level, the endless plan and the tutorial end by themselves, well before the cap.
TEST_F(SimTest, EveryShippedLevelRunsToAnEnd) {
    std::vector<std::string> levels = {"endless", "tutorial"};
    const auto campaign =
        nlohmann::json::parse(ReadFile(fs::path(BRINDLE_DATA_DIR) / "assets/levels/campaign.json"));
    int count = 0;
    for (const auto& stage : campaign["data"]["StageInfos"])
        count += static_cast<int>(stage["LevelsInStage"].size());
    ASSERT_GE(count, 30);
    for (int i = 1; i <= count; ++i) levels.push_back(std::to_string(i));
    for (const std::string& level : levels) {
        SCOPED_TRACE("level " + level);
        const auto [out, events] =
            Sim({"--level", level, "--seed", "1", "--policy", "greedy"}, level);
        const auto j = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << out;
        const std::string outcome = j.value("result", "");
        EXPECT_TRUE(outcome == "won" || outcome == "lost") << outcome;
        EXPECT_GT(j.value("match_seconds", 0.0), 0.0);
        EXPECT_EQ(j.contains("passes"), level == "endless");
        EXPECT_NE(events.find(" end " + outcome), std::string::npos);
    }
}

// The damage table accounts for every kill once; the monsters that the boss's death takes off
// the field have their own row, with neither damage nor hits.
TEST_F(SimTest, EveryKillIsCreditedToOneRowOfTheDamageTable) {
    for (const auto& [level, seed] : {std::pair{"10", "5"}, std::pair{"10", "3"}}) {
        SCOPED_TRACE(std::string("level ") + level + " seed " + seed);
        const auto [out, events] =
            Sim({"--level", level, "--seed", seed, "--policy", "greedy"}, level);
        const auto j = nlohmann::json::parse(out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << out;
        ASSERT_EQ(j.value("result", ""), "won");
        int credited = 0;
        const nlohmann::json* cleared = nullptr;
        for (const auto& row : j["damage"]) {
            credited += row["kills"].get<int>();
            if (row["source"] == -1) cleared = &row;
        }
        EXPECT_EQ(credited, j.value("kills", -1));
        ASSERT_NE(cleared, nullptr) << out;
        EXPECT_GE((*cleared)["kills"].get<int>(), 1);
        EXPECT_EQ((*cleared)["damage"].get<int>(), 0);
        EXPECT_EQ((*cleared)["hits"].get<int>(), 0);
    }
}

// A militia taken again and again (the first offer every time) once stood up so often that the
// endless field stood still in front of it for good; now the monsters come through.
TEST_F(SimTest, EndlessFallsEvenBehindAMilitiaTakenAtEveryOffer) {
    const auto [out, events] =
        Sim({"--level", "endless", "--seed", "3", "--policy", "first", "--max-seconds", "1800"},
            "endless");
    const auto j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << out;
    EXPECT_EQ(j.value("result", ""), "lost");
    const auto picks = j.value("picks", nlohmann::json::array());
    EXPECT_GE(std::count_if(picks.begin(), picks.end(),
                            [](const auto& p) { return p.value("skill", "") == "Militia"; }),
              2);
    EXPECT_NE(events.find(" end lost"), std::string::npos);
}

// The campaign's promise to a new player: the first level is won by a sensible player with a
// fresh tower, whatever the seed.
TEST_F(SimTest, FirstLevelIsWonByTheGreedyPlayer) {
    for (const std::string seed : {"1", "2", "3", "4"}) {
        const auto [out, events] =
            Sim({"--level", "1", "--seed", seed, "--policy", "greedy"}, "seed" + seed);
        const auto j = nlohmann::json::parse(out, nullptr, false);
        EXPECT_EQ(j.value("result", ""), "won") << "seed " << seed << ": " << out;
        EXPECT_GE(j.value("stars", 0), 1) << "seed " << seed;
    }
}

// Rules of the authored campaign: levels numbered in play order, each one's boss last (after
// every entry's end and the base group's last spawn), monsters growing stronger level by level.
TEST_F(SimTest, CampaignLevelsEndWithTheirBossAndGrowStronger) {
    const fs::path levels = fs::path(BRINDLE_DATA_DIR) / "assets/levels";
    const auto campaign = nlohmann::json::parse(ReadFile(levels / "campaign.json"));
    int expectedId = 1;
    double lastModifier = 0;
    for (const auto& stage : campaign["data"]["StageInfos"]) {
        for (const auto& info : stage["LevelsInStage"]) {
            const std::string id = info["Level"];
            SCOPED_TRACE(id);
            const fs::path file = levels / (id.substr(std::string("levels/").size()) + ".json");
            const auto level = nlohmann::json::parse(ReadFile(file), nullptr, false);
            ASSERT_TRUE(level.is_object()) << file;
            const auto& d = level["data"];
            EXPECT_EQ(d["LevelId"], expectedId);
            EXPECT_EQ(info["LevelId"], expectedId);
            ++expectedId;
            const double boss = d["BossData"]["TimeStartSpawning"];
            const auto& base = d["BaseMonsterData"];
            EXPECT_GE(boss, base["SpawnIterationTime"].get<double>() *
                                (base["SpawnAmount"].get<int>() - 1));
            for (const auto& e : d["MonsterInLevelData"])
                EXPECT_GE(boss, e["TimeEndSpawning"].get<double>()) << e["MonsterObjectData"];
            const double modifier = d["StatsModifier"];
            EXPECT_GT(modifier, lastModifier);
            lastModifier = modifier;
        }
    }
    EXPECT_EQ(expectedId, 31);
}

// The slot skills of the shipped catalogue, by id, with their names.
std::vector<std::pair<int, std::string>> ShippedSlotSkills() {
    std::vector<std::pair<int, std::string>> skills;
    const fs::path dir = fs::path(BRINDLE_DATA_DIR) / "assets" / "skills";
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        nlohmann::json j = nlohmann::json::parse(ReadFile(entry.path()));
        if (!j.is_array()) j = nlohmann::json::array({j});
        for (const auto& asset : j) {
            if (asset.value("type", "") != "SkillData") continue;
            const auto& d = asset["data"];
            if (d.value("SkillType", "") == "AutoActive" && d.value("IsUseSlot", true))
                skills.emplace_back(d["SkillId"].get<int>(), d.value("SkillName", ""));
        }
    }
    std::sort(skills.begin(), skills.end());
    return skills;
}

// A player who has reached the end of the campaign replays the first level, always taking one
// skill when it is offered: the result credits that skill with damage. Seeds are tried in order
// until one offers it; the runs are seeded, so the outcome is the same on every machine.
TEST_F(SimTest, EverySlotSkillShowsItsEffectWhenAScriptTakesIt) {
    constexpr int MAX_SEEDS = 12;
    const auto skills = ShippedSlotSkills();
    ASSERT_GE(skills.size(), 10u);
    for (const auto& [id, name] : skills) {
        SCOPED_TRACE(name + " (" + std::to_string(id) + ")");
        bool offered = false;
        long long damage = 0;
        for (int seed = 1; seed <= MAX_SEEDS && damage == 0; ++seed) {
            const auto [out, events] =
                Sim({"--level", "1", "--reached", "30", "--seed", std::to_string(seed), "--policy",
                     "script:" + std::to_string(id)},
                    "skill_" + std::to_string(id));
            const nlohmann::json result = nlohmann::json::parse(out, nullptr, false);
            ASSERT_FALSE(result.is_discarded()) << out;
            for (const auto& pick : result["picks"])
                if (pick["skill_id"] == id) offered = true;
            for (const auto& d : result["damage"])
                if (d["source"] == id) damage = d["damage"].get<long long>();
        }
        EXPECT_TRUE(offered) << "never offered in " << MAX_SEEDS << " seeds";
        EXPECT_GT(damage, 0);
    }
}

// The data check reads the window's looks too: a broken one is reported with its file and makes
// the check fail, while the rest of the content stays clean.
TEST_F(SimTest, DataCheckReportsABrokenLook) {
    const fs::path data = dir_ / "data";
    fs::copy(BRINDLE_DATA_DIR, data, fs::copy_options::recursive);
    EXPECT_EQ(Brindle({"data", "check", data.string()}).status, 0);
    WriteFile(data / "art" / "looks" / "zz-broken.json",
              R"({"looks": {"broken": {"shapes": [{"circle": [0, 0, 1], "color": "#zz"}]}}})");
    const ProcessRun run = Brindle({"data", "check", data.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("zz-broken.json: /looks/broken"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("files checked, 0 problems"), std::string::npos) << run.out;
}

// Content that loads cleanly but cannot play: each case breaks one piece of a copy of the shipped
// content, and the check must fail with the line that names it.
TEST_F(SimTest, DataCheckFailsOnContentThatCannotPlay) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& data)> edit;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no battle scene", [](const fs::path& d) { fs::remove(d / "scenes" / "Gameplay.json"); },
         "scenes/Gameplay.json: : missing: the scene \"Gameplay\" cannot be built"},
        {"no tutorial scene",
         [](const fs::path& d) { fs::remove(d / "scenes" / "TutorialGameplay.json"); },
         "scenes/TutorialGameplay.json: : missing: the scene \"TutorialGameplay\""},
        {"no build settings", [](const fs::path& d) { fs::remove(d / "settings" / "build.json"); },
         "settings/build.json: : cannot be read"},
        {"no key for the running version",
         [](const fs::path& d) {
             EditJson(d / "settings" / "build.json",
                      [](nlohmann::json& j) { j["GameVersion"] = "9.9"; });
         },
         "settings/build.json: /EncryptionKeys: no key for the running version 9.9"},
        {"no save file name",
         [](const fs::path& d) {
             EditJson(d / "settings" / "build.json",
                      [](nlohmann::json& j) { j["SaveFileName"] = ""; });
         },
         "settings/build.json: /SaveFileName: the save file needs a name"},
        {"a monster without health",
         [](const fs::path& d) {
             EditJson(d / "assets" / "monsters" / "bat.json",
                      [](nlohmann::json& j) { j["data"]["MonsterStats"]["MaxHealth"] = 0; });
         },
         "assets/monsters/bat.json: /data/MonsterStats/MaxHealth: a monster needs at least 1 "
         "health, got 0"},
        {"a monster walking backwards",
         [](const fs::path& d) {
             EditJson(d / "assets" / "monsters" / "bat.json",
                      [](nlohmann::json& j) { j["data"]["MonsterStats"]["MoveSpeed"] = -1; });
         },
         "assets/monsters/bat.json: /data/MonsterStats/MoveSpeed: a monster cannot walk away from "
         "the tower: expected 0 or more, got -1"},
        {"an entry overriding with no health",
         [](const fs::path& d) {
             EditJson(d / "assets" / "levels" / "stage_1" / "level_01.json", [](nlohmann::json& j) {
                 auto& e = j["data"]["MonsterInLevelData"][0];
                 e["OverrideMonsterStat"] = true;
                 e["NewMonsterStat"] = {{"MaxHealth", 0}, {"MoveSpeed", 1}};
             });
         },
         "assets/levels/stage_1/level_01.json: /data/MonsterInLevelData/0/NewMonsterStat/"
         "MaxHealth: a monster needs at least 1 health, got 0"},
        {"a plan of 1001 entries",
         [](const fs::path& d) {
             EditJson(d / "assets" / "levels" / "stage_1" / "level_01.json", [](nlohmann::json& j) {
                 auto& list = j["data"]["MonsterInLevelData"];
                 const nlohmann::json one = list[0];
                 list = nlohmann::json::array();
                 for (int i = 0; i < 1001; ++i) list.push_back(one);
             });
         },
         "assets/levels/stage_1/level_01.json: /data/MonsterInLevelData: 1001 timed spawn entries; "
         "a level holds at most 1000"},
        {"the EXP growth that nothing reads",
         [](const fs::path& d) {
             EditJson(d / "assets" / "tuning.json", [](nlohmann::json& j) {
                 j["data"]["TOWER_EXP_INCREASE_AMOUNT_PERCENT"] = 12;
             });
         },
         "assets/tuning.json: /data/TOWER_EXP_INCREASE_AMOUNT_PERCENT: unknown field"},
    };
    const fs::path shipped = dir_ / "shipped";
    fs::copy(BRINDLE_DATA_DIR, shipped, fs::copy_options::recursive);
    ASSERT_EQ(Brindle({"data", "check", shipped.string()}).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir_ / "broken";
        fs::remove_all(data);
        fs::copy(shipped, data, fs::copy_options::recursive);
        c.edit(data);
        const ProcessRun run = Brindle({"data", "check", data.string()});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("files checked, 0 problems"), std::string::npos) << run.out;
    }
}

// Content that cannot make a match is refused with the reason, not played out to a timeout.
TEST_F(SimTest, ContentThatCannotMakeAMatchIsRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"scenes/Gameplay.json",
         "the content cannot make a match: the content has no "
         "scenes/Gameplay.json"},
        {"templates/tower/tower.json",
         "the content cannot make a match: the scene Gameplay has no tower"},
    };
    for (const auto& [removed, reason] : cases) {
        SCOPED_TRACE(removed);
        const fs::path data = dir_ / "broken";
        fs::remove_all(data);
        fs::copy(BRINDLE_DATA_DIR, data, fs::copy_options::recursive);
        fs::remove(data / removed);
        const fs::path log = dir_ / "stderr";
        const ProcessRun run =
            BrindleWith({"sim", "--level", "1", "--seed", "1"}, log.string(), "", data.string());
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(ReadFile(log).find(reason), std::string::npos) << ReadFile(log);
        EXPECT_EQ(run.out.find("result: timeout"), std::string::npos) << run.out;
    }
}

TEST_F(SimTest, BadRequestsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {{"sim", "--seed", "1"}, 2},
        {{"sim", "--level", "1"}, 2},
        {{"sim", "--level", "zero", "--seed", "1"}, 2},
        {{"sim", "--level", "1", "--seed", "1", "--speed", "3"}, 2},
        {{"sim", "--level", "999", "--seed", "1"}, 1},
        {{"sim", "--level", "1", "--seed", "1", "--policy", "best"}, 1},
        {{"sim", "--level", "1", "--seed", "1", "--policy", "script:7,x"}, 1},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        const ProcessRun run = Brindle(c.args);
        EXPECT_EQ(run.status, c.status) << joined;
        EXPECT_TRUE(run.out.empty()) << joined << run.out;
    }
}

// With --save-dir the match is played against the save there and the save is written back:
// the start takes the match's energy and the kills' gold is kept; a second run continues it.
TEST_F(SimTest, SaveDirIsPlayedAgainstAndUpdated) {
    const std::string save = (dir_ / "save").string();
    auto record = [&] {
        for (const auto& e : fs::directory_iterator(save))
            if (e.path().extension() == ".dat") {
                ProcessRun shown = Brindle({"save", "show", e.path().string()});
                return nlohmann::json::parse(shown.out, nullptr, false);
            }
        return nlohmann::json();
    };
    const ProcessRun first =
        Brindle({"--save-dir", save, "sim", "--level", "1", "--seed", "1", "--json"});
    ASSERT_EQ(first.status, 0);
    const int gold = nlohmann::json::parse(first.out).value("gold", -1);
    auto saved = record();
    ASSERT_TRUE(saved.is_object()) << "no readable save in " << save;
    EXPECT_EQ(saved.value("Energy", -1), 95);
    EXPECT_EQ(saved.value("Gold", -1), gold);
    EXPECT_GT(gold, 0);

    const ProcessRun second =
        Brindle({"--save-dir", save, "sim", "--level", "1", "--seed", "1", "--json"});
    ASSERT_EQ(second.status, 0);
    saved = record();
    // Below the full stock the refill runs, and a start after no time away credits its point at
    // once: the second match costs its 5 from 95 and the refill gives 1 back.
    EXPECT_EQ(saved.value("Energy", -1), 91);
    EXPECT_EQ(saved.value("Gold", -1), 2 * gold);
}

// A save that the game cannot read (one member of the wrong type) is not lost to the new game
// the run starts: it is kept byte for byte beside the new save, the run says where, and neither
// this run's save nor the next one's touches it.
TEST_F(SimTest, SaveDirKeepsAnUnreadableSaveAside) {
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    ASSERT_TRUE(settings) << error;
    BuildSettings::ScopedOverride scoped(*settings);
    const fs::path save = dir_ / "save";
    const std::string name = settings->GameVersion + "_" + settings->SaveFileName;
    const std::string text = R"({"Gem":777,"Gold":5000,"Energy":"full","PlayerLevel":2})";
    auto encrypted =
        EncryptFile::Encrypt(EncryptFile::Bytes(text.begin(), text.end()), settings->GameVersion);
    ASSERT_TRUE(encrypted);
    const std::string damaged(encrypted->begin(), encrypted->end());
    WriteFile(save / name, damaged);
    const std::string log = (dir_ / "stderr").string();
    for (int run = 0; run < 2; ++run) {
        const ProcessRun sim = Brindle(
            {"--save-dir", save.string(), "sim", "--level", "1", "--seed", "1", "--json"}, log);
        ASSERT_EQ(sim.status, 0) << ReadFile(log);
        std::vector<fs::path> kept;
        for (const auto& e : fs::directory_iterator(save))
            if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0)
                kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u) << "run " << run;
        EXPECT_EQ(ReadFile(kept[0]), damaged) << "run " << run;
        const bool told = ReadFile(log).find(
                              "Your saved progress could not be read, so a new game has "
                              "started; the save is kept unchanged at " +
                              kept[0].string()) != std::string::npos;
        EXPECT_EQ(told, run == 0) << ReadFile(log);
        const ProcessRun shown = Brindle({"save", "show", (save / name).string()});
        const auto record = nlohmann::json::parse(shown.out, nullptr, false);
        ASSERT_TRUE(record.is_object()) << shown.out;
        // Each match costs 5; a later start below the full stock is credited one point first.
        EXPECT_EQ(record.value("Energy", -1), 95 - 5 * run + run);
    }
}

// Numbers at the edge of their range, from the save or from the clock, stay inside it through a
// played match and its save.
TEST_F(SimTest, SaveDirNumbersStayInTheirRange) {
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    ASSERT_TRUE(settings) << error;
    const fs::path save = dir_ / "save";
    const fs::path file = save / (settings->GameVersion + "_" + settings->SaveFileName);
    auto write = [&](const nlohmann::json& record) {
        fs::remove_all(save);
        fs::create_directories(save);
        const fs::path json = dir_ / "record.json";
        WriteFile(json, record.dump());
        const ProcessRun written = Brindle({"save", "write", json.string(), file.string()});
        ASSERT_EQ(written.status, 0);
    };
    auto saved = [&] {
        const ProcessRun shown = Brindle({"save", "show", file.string()});
        return nlohmann::json::parse(shown.out, nullptr, false);
    };
    const std::vector<std::string> sim = {"--save-dir", save.string(), "sim", "--level",
                                          "1",          "--seed",      "1",   "--json"};

    const int MAX = 2147483647;
    write({{"Gem", 777},
           {"Gold", MAX},
           {"IsNewGame", false},
           {"HighestLevelId", MAX},
           {"CurrentSaveVersion", MAX},
           {"TotalDayLogin", MAX}});
    ASSERT_EQ(Brindle(sim).status, 0);
    auto record = saved();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.value("Gold", -1), MAX);
    EXPECT_EQ(record.value("Gem", -1), 777);
    EXPECT_EQ(record.value("HighestLevelId", -1), MAX);
    EXPECT_EQ(record.value("CurrentSaveVersion", -1), MAX);
    EXPECT_EQ(record.value("TotalDayLogin", -1), MAX);
    EXPECT_EQ(record.value("Energy", -1), 95);

    // The last start three years from now: the clock was set back, which may take energy away,
    // but never below none.
    const auto ahead = std::chrono::system_clock::now() + std::chrono::hours(3 * 365 * 24);
    write({{"Energy", 30}, {"IsNewGame", false}, {"LastDayLogin", DateTimeText::Format(ahead)}});
    EXPECT_NE(Brindle(sim).status, 0);
    record = saved();
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record.value("Energy", -1), 0);
}

}  // namespace
