// A designer's walk through the content: a new stage with one level, a new monster kind and a new
// spawn group of it, added to a copy of the shipped content as the README says; then the mistakes
// designers make, one at a time. The data check must name each with its file and place, and a
// match on the broken content must end with an exit status, never a crash.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/FixtureFiles.h"
#include "support/Shell.h"

namespace designer_content_test {

namespace fs = std::filesystem;
using fixture_files::EditJson;
using fixture_files::ReadFile;
using fixture_files::WriteFile;

// The first occurrence of `from` in the file becomes `to`; a fixture that lost it fails the test.
void EditText(const fs::path& file, const std::string& from, const std::string& to) {
    // ReadFile and WriteFile work on the whole text, so the edit can leave a file that no JSON
    // library would write, such as one with a comma missing.
    std::string text = ReadFile(file);
    const std::size_t at = text.find(from);
    // Without this stop, replace would be called at npos and throw std::out_of_range. The
    // assertion leaves only EditText, not the test that called it.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteFile(file, text);
}

// These three paths are relative to the data root, so the same constant serves both designed_ and
// a broken copy of it. The check's expected lines spell the files the same way.
const char* NEW_LEVEL = "assets/levels/stage_4/level_01.json";
const char* NEW_MONSTER = "assets/monsters/frost_imp.json";
const char* CAMPAIGN = "assets/levels/campaign.json";

class DesignerContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side in separate
        // directories. remove_all then clears what an earlier run with the same process id may
        // have left.
        dir_ = fs::temp_directory_path() /
               ("brindle-designer-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        designed_ = dir_ / "designed";
        // The recursive copy creates designed_ itself. All later edits go to this copy or to
        // copies of it, so the data in BRINDLE_DATA_DIR stays as it is.
        fs::copy(BRINDLE_DATA_DIR, designed_, fs::copy_options::recursive);
        // The new level and monster are files of their own; the stage goes into the campaign.
        fs::copy(std::string(BRINDLE_FIXTURES_DIR) + "/designer", designed_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The stage is appended at index 3, which the newStage cases and the expected places count
        // on. StageId counts from 0, so the fourth stage has id 3. LevelId counts through the
        // campaign: three stages of ten levels come first, so 3 * 10 + 1 = 31. The Level reference
        // leaves out the "assets/" prefix and the ".json" suffix.
        EditJson(designed_ / CAMPAIGN, [](nlohmann::json& j) {
            j["data"]["StageInfos"].push_back({{"StageId", 3},
                                               {"StageName", "Frozen Reach"},
                                               {"StageImage", "stage_dragon_peaks"},
                                               {"Backdrop", "endless"},
                                               {"LevelsInStage",
                                                {{{"Level", "levels/stage_4/level_01"},
                                                  {"LevelId", 31},
                                                  {"IsUnlocked", false}}}}});
        });
    }
    void TearDown() override {
        // The error_code overload reports a failed removal without throwing, so cleaning up cannot
        // fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // stdout of the run, and stderr in `err`; the status is -1 when the program did not exit.
    shell::Result Brindle(const fs::path& data, const std::vector<std::string>& args,
                          std::string* err = nullptr) {
        // Each run truncates and rewrites this one file, so stderr has to be read before the next
        // call.
        const fs::path errFile = dir_ / "stderr";
        std::string cmd = shell::Quote(BRINDLE_BINARY) + " --data " + shell::Quote(data.string());
        // Each argument is quoted on its own and reaches the program as one word, even a path with
        // spaces. The "2>" below stays outside the quotes so that the shell acts on it.
        for (const auto& a : args) cmd += " " + shell::Quote(a);
        cmd += " 2>" + shell::Quote(errFile.string());
        shell::Result run = shell::Run(cmd);
        if (err) *err = ReadFile(errFile);
        return run;
    }

    // Root of everything a test writes: the designed copy, the broken copy, the stderr file and
    // the event list. TearDown removes it whole.
    fs::path dir_;
    // The well-formed content. Once SetUp is done it is only read or copied, so each case starts
    // from the same state.
    fs::path designed_;
};

// This is also the baseline for the mistakes below: an exit status of 1 there says something about
// the edit only because the content without it gives 0.
TEST_F(DesignerContentTest, TheNewStageLevelAndMonsterCheckCleanAndPlay) {
    const shell::Result check = Brindle(designed_, {"data", "check"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("files checked, 0 problems"), std::string::npos) << check.out;

    // Played as a player who owns the whole tree, the level is won and every imp of the new
    // group is on the field and dies (a kill line names the kind's id).
    const fs::path events = dir_ / "events";
    std::string err;
    const shell::Result sim =
        Brindle(designed_,
                {"sim", "--level", "31", "--seed", "1", "--profile", "everything", "--policy",
                 "greedy", "--json", "--events", events.string()},
                &err);
    // A failed run leaves no result worth parsing, so the test stops here and shows stderr.
    ASSERT_EQ(sim.status, 0) << err;
    // With exceptions turned off, malformed output comes back as a discarded value instead of
    // throwing. It has to be ruled out before the lookup of "result", since a const json must not
    // be indexed by a key it lacks.
    const nlohmann::json result = nlohmann::json::parse(sim.out, nullptr, false);
    ASSERT_FALSE(result.is_discarded()) << sim.out;
    EXPECT_EQ(result["result"], "won") << sim.out;
    std::istringstream timeline(ReadFile(events));
    int imps = 0;
    // The eight compared characters include the space before "kill" and reach the end of the line,
    // so " kill 40" counts while " kill 401" and " kill 140" do not. The length test comes first
    // because size() - 8 is unsigned and would wrap on a shorter line.
    for (std::string line; std::getline(timeline, line);)
        if (line.size() > 8 && line.compare(line.size() - 8, 8, " kill 40") == 0) ++imps;
    EXPECT_EQ(imps, 10);
}

// Each case makes one edit to a fresh copy, then runs the check, a match and, for content that did
// not load, a sweep. EXPECT is used throughout the loop, so one failing case does not hide those
// after it.
TEST_F(DesignerContentTest, EachMistakeIsNamedWithItsFileAndPlace) {
    // edit receives the root of the broken copy. line and simRefusal are searched for as
    // substrings, so they may stop early: an expected line ending in ": " pins down the file and
    // place but leaves the reason open. The default for simRefusal lets a case omit its fourth
    // value.
    struct Case {
        const char* what;
        std::function<void(const fs::path& data)> edit;
        const char* line;
        // What `sim --level 31` says on stderr when it refuses the content; "" when it plays.
        const char* simRefusal = "";
    };
    // The text stops before the number of problems, which differs between cases. The loop also
    // compares against it to decide which cases get a sweep.
    const char* NOT_LOADED = "brindle sim: the content has ";
    // The helpers turn a change to a piece of JSON into an edit of a data directory. They capture
    // change by value because the function passed in is a temporary, gone by the time the loop
    // calls edit.
    auto level = [](const std::function<void(nlohmann::json&)>& change) {
        return [change](const fs::path& d) { EditJson(d / NEW_LEVEL, change); };
    };
    // Index 1 is the second spawn group of the level, hence the /data/MonsterInLevelData/1 in the
    // expected places.
    auto group = [](const std::function<void(nlohmann::json&)>& change) {
        return [change](const fs::path& d) {
            EditJson(d / NEW_LEVEL,
                     [&](nlohmann::json& j) { change(j["data"]["MonsterInLevelData"][1]); });
        };
    };
    // Only the "data" object is handed on, so these cases leave the asset's own id alone.
    auto monster = [](const std::function<void(nlohmann::json&)>& change) {
        return [change](const fs::path& d) {
            EditJson(d / NEW_MONSTER, [&](nlohmann::json& j) { change(j["data"]); });
        };
    };
    // Index 3 is the stage that SetUp appended.
    auto newStage = [](const std::function<void(nlohmann::json&)>& change) {
        return [change](const fs::path& d) {
            EditJson(d / CAMPAIGN, [&](nlohmann::json& j) { change(j["data"]["StageInfos"][3]); });
        };
    };
    const std::vector<Case> cases = {
        {"a misspelt field", group([](nlohmann::json& e) { e["SpawnAmout"] = e["SpawnAmount"]; }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/SpawnAmout: unknown "
         "field",
         NOT_LOADED},
        {"a monster that does not exist",
         group([](nlohmann::json& e) { e["MonsterObjectData"] = "monsters/frost_imps"; }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/MonsterObjectData: ",
         NOT_LOADED},
        {"a negative count", group([](nlohmann::json& e) { e["SpawnAmount"] = -3; }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/SpawnAmount: ",
         NOT_LOADED},
        {"a group starting after the level's end", group([](nlohmann::json& e) {
             // Both times move. The group starts at 30 s in the designed level, and a start of 200
             // with the old end could also count as stopping before it starts. With 200 to 210 the
             // only mistake is lying past the level's end at 150 s.
             e["TimeStartSpawning"] = 200;
             e["TimeEndSpawning"] = 210;
         }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/TimeStartSpawning: "
         "starts at 200 s, after the level's end at 150 s (TotalSecondsInGame)"},
        {"a group stopping before it starts",
         group([](nlohmann::json& e) { e["TimeEndSpawning"] = 10; }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/TimeEndSpawning: stops "
         "at 10 s, before it starts at 30 s"},
        {"a boss at the start",
         level([](nlohmann::json& j) { j["data"]["BossData"]["TimeStartSpawning"] = 0; }),
         "assets/levels/stage_4/level_01.json: /data/BossData/TimeStartSpawning: the boss must "
         "come after the start: expected more than 0, got 0"},
        {"a missing required field", monster([](nlohmann::json& m) { m.erase("MonsterObject"); }),
         "assets/monsters/frost_imp.json: /data: missing required field 'MonsterObject'",
         NOT_LOADED},
        {"a wrong type", group([](nlohmann::json& e) { e["SpawnAmount"] = "ten"; }),
         "assets/levels/stage_4/level_01.json: /data/MonsterInLevelData/1/SpawnAmount: ",
         NOT_LOADED},
        {"a monster id already taken", monster([](nlohmann::json& m) { m["MonsterId"] = 1; }),
         "assets/monsters/frost_imp.json: /data/MonsterId: MonsterId 1 is also the id of "
         "monsters/goblin"},
        {"an asset id already taken",
         [](const fs::path& d) {
             // The copy has a new file name but the same id inside, and the check compares the
             // ids. The expected line blames the copy, not the first file.
             fs::copy_file(d / NEW_MONSTER, d / "assets" / "monsters" / "frost_imp_copy.json");
         },
         "assets/monsters/frost_imp_copy.json: /id: duplicate MonsterData id 'monsters/frost_imp'",
         NOT_LOADED},
        {"a broken comma",
         [](const fs::path& d) {
             // This goes through EditText because EditJson could only write well-formed JSON. A
             // file that does not parse has no places in it, so the expected line names just the
             // file.
             EditText(d / NEW_MONSTER, "\"MonsterName\": \"Frost Imp\",",
                      "\"MonsterName\": \"Frost Imp\"");
         },
         "assets/monsters/frost_imp.json: ", NOT_LOADED},
        {"a level no stage lists",
         [](const fs::path& d) {
             // The level's file stays and only the campaign entry goes. sim finds levels through
             // the campaign, so its refusal is a different one: the content loads, but there is no
             // level 31 in it.
             EditJson(d / CAMPAIGN, [](nlohmann::json& j) { j["data"]["StageInfos"].erase(3); });
         },
         "assets/levels/stage_4/level_01.json: /data/LevelId: level 31 is in no stage of the "
         "campaign, so no player can reach it",
         "brindle sim: no campaign level 31"},
        {"a level listed with another id",
         newStage([](nlohmann::json& s) { s["LevelsInStage"][0]["LevelId"] = 32; }),
         "assets/levels/campaign.json: /data/StageInfos/3/LevelsInStage/0/LevelId: level 1 of "
         "stage 4 is level 31 of the campaign, not 32"},
        {"a level whose own id differs",
         level([](nlohmann::json& j) { j["data"]["LevelId"] = 33; }),
         "assets/levels/campaign.json: /data/StageInfos/3/LevelsInStage/0/LevelId: 31 differs "
         "from the LevelId 33 of levels/stage_4/level_01"},
        {"a stage numbered out of order", newStage([](nlohmann::json& s) { s["StageId"] = 4; }),
         "assets/levels/campaign.json: /data/StageInfos/3/StageId: stage 4 of the list has id 4, "
         "expected 3 (counted from 0 in play order)"},
        {"a campaign entry without its level",
         newStage([](nlohmann::json& s) { s["LevelsInStage"][0].erase("Level"); }),
         "assets/levels/campaign.json: /data/StageInfos/3/LevelsInStage/0/Level: names no level to "
         "play",
         "brindle sim: no campaign level 31"},
        {"an eleventh level in a stage",
         [](const fs::path& d) {
             // The new level moves from its own stage to the end of the third, making 10 + 1 = 11.
             // The copy has to come before the erase, which removes its source. Erasing index 3
             // leaves element 2, and so the reference to its list, valid.
             EditJson(d / CAMPAIGN, [](nlohmann::json& j) {
                 auto& stage = j["data"]["StageInfos"][2]["LevelsInStage"];
                 stage.push_back(j["data"]["StageInfos"][3]["LevelsInStage"][0]);
                 j["data"]["StageInfos"].erase(3);
             });
         },
         "assets/levels/campaign.json: /data/StageInfos/2/LevelsInStage: 11 levels; a stage holds "
         "at most 10, so the ones after the 10th are never unlocked",
         "brindle sim: no campaign level 31"},
        {"a short stage before the last",
         [](const fs::path& d) {
             EditJson(d / CAMPAIGN, [](nlohmann::json& j) {
                 // Index 9 is the tenth level, so nine remain. The check complains, yet level 31
                 // is still found and played, which is why the case has no refusal.
                 j["data"]["StageInfos"][2]["LevelsInStage"].erase(9);
             });
         },
         "assets/levels/campaign.json: /data/StageInfos/2/LevelsInStage: 9 levels; a stage before "
         "the last holds 10, or the stages after it are never unlocked"},
        {"a locked first level",
         [](const fs::path& d) {
             EditJson(d / CAMPAIGN, [](nlohmann::json& j) {
                 j["data"]["StageInfos"][0]["LevelsInStage"][0]["IsUnlocked"] = false;
             });
         },
         "assets/levels/campaign.json: /data/StageInfos/0/LevelsInStage/0/IsUnlocked: the first "
         "level must be unlocked, or a new player can play none"},
        {"an unknown ability in a profile",
         [](const fs::path& d) {
             // Profiles lie beside assets, not under it. The sim run below names no profile, so a
             // bad one fails the check but does not stop the match; the same goes for the next two
             // cases.
             WriteFile(d / "profiles" / "frost_tester.json",
                       R"({"name": "frost_tester", "AbilityUpgraded": [{"AbilityId": 999}]})");
         },
         "profiles/frost_tester.json: /AbilityUpgraded: profile 'frost_tester': entry 999 is not "
         "in the ability tree"},
        {"a profile with a misspelt field",
         [](const fs::path& d) {
             // The field sits at the top of the file, whose place is the empty path. That is why
             // the expected line has nothing between its two colons.
             WriteFile(d / "profiles" / "frost_tester.json", R"({"Glod": 100})");
         },
         "profiles/frost_tester.json: : 'Glod' is not a profile field"},
        {"a profile with a broken comma",
         [](const fs::path& d) {
             // The comma after 100 is missing. Counting from 1, the string "Levels" fills columns
             // 14 to 21, and the parser reports the end of the token it did not expect: column 21.
             WriteFile(d / "profiles" / "frost_tester.json", "{\"Gold\": 100 \"Levels\": \"31\"}");
         },
         "profiles/frost_tester.json: : malformed JSON: parse error at line 1, column 21"},
        {"a picture that is not there",
         monster([](nlohmann::json& m) { m["MonsterIcon"] = "icon_frost_imp"; }),
         "assets/monsters/frost_imp.json: /data/MonsterIcon: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path data = dir_ / "broken";
        // Starting over for each case keeps mistakes from adding up. The removal is also needed
        // because the copy below has no overwrite option and would fail on files already there.
        fs::remove_all(data);
        fs::copy(designed_, data, fs::copy_options::recursive);
        c.edit(data);
        const shell::Result check = Brindle(data, {"data", "check"});
        // Exactly 1 is expected, so a program that crashed, with status -1, fails here too. The
        // search below allows further problems in the output, since one mistake can cause several.
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_NE(check.out.find(c.line), std::string::npos) << check.out;
        // Content that did not load as written plays no match; the rest plays what it says.
        std::string err;
        const shell::Result sim = Brindle(data, {"sim", "--level", "31", "--seed", "1"}, &err);
        const std::string refusal = c.simRefusal;
        // A case without a refusal must play to status 0 although the check found a problem. A
        // crash gives -1 and fails either way.
        EXPECT_EQ(sim.status, refusal.empty() ? 0 : 1) << err;
        if (!refusal.empty()) {
            EXPECT_NE(err.find(refusal), std::string::npos) << err;
            // A refusal must not come along with a match result on stdout.
            EXPECT_EQ(sim.out.find("result: "), std::string::npos) << sim.out;
        }
        // A sweep reads the content the same way and must not report matches of what did not load.
        if (refusal == NOT_LOADED) {
            // Only content that did not load is swept; the cases refused for lacking level 31 are
            // left out. err is reused and now holds the sweep's stderr.
            const shell::Result sweep = Brindle(
                data, {"balance", "--levels", "31", "--seeds", "1", "--threads", "1"}, &err);
            EXPECT_EQ(sweep.status, 1) << sweep.out;
            EXPECT_NE(err.find("brindle balance: the content has "), std::string::npos) << err;
        }
    }
}

}  // namespace designer_content_test
