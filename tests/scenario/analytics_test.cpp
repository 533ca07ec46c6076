// Analytics on the real game: the lines one whole match leaves in the data directory, the
// opted-out player, the play time of a focus change and the manager's readiness.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/MatchRunner.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "scenario/GameplayFixture.h"
#include "services/Analytics.h"
#include "services/GameAnalyticsManager.h"

namespace fs = std::filesystem;

namespace {

using gameplay_fixture::GameplayFixture;
using Clock = std::chrono::system_clock;

std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// What changes from run to run becomes "*": the wall-clock time of a line, the match's real
// seconds and the hours of play (each checked for its form first).
std::string Normalised(const std::string& line) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    static const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(), iso)) << line;
    j["time"] = "*";
    if (j.contains("score")) {
        EXPECT_GE(j["score"].get<int>(), 0) << line;
        j["score"] = "*";
    }
    if (j["kind"] == "design") {
        const std::string id = j["id"];
        const std::string playtime = "game_start:playtime:";
        if (id.rfind(playtime, 0) == 0) {
            const double hours = std::stod(id.substr(playtime.size()));
            EXPECT_GE(hours, 0) << line;
            EXPECT_LT(hours, 1) << line;
            j["id"] = playtime + "*";
        }
    }
    return j.dump();
}

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) {
        path_ =
            fs::temp_directory_path() / ("brindle-analytics-" + tag + "-" +
                                         std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path Events() const { return path_ / "analytics" / "events.jsonl"; }

private:
    fs::path path_;
};

brindle_app::SimOptions Sim(brindle_app::SimOptions::Mode mode, const ScratchDir& dir) {
    brindle_app::SimOptions o;
    o.mode = mode;
    o.level = 1;
    o.seed = 1;
    o.dataDir = BRINDLE_DATA_DIR;
    o.saveDir = dir.path().string();
    return o;
}

}  // namespace

// A whole match on a new save: start-up's events, the match's and the run's end, in order.
// Regenerate an expectation by copying the events file of `brindle sim` with the same options
// and a new --save-dir, then writing "*" where Normalised does.
TEST(AnalyticsMatch, EachWholeMatchLeavesTheExpectedLines) {
    struct Case {
        const char* name;
        brindle_app::SimOptions::Mode mode;
        const char* outcome;
        const char* expectation;
    };
    const std::vector<Case> cases = {
        {"campaign level 1", brindle_app::SimOptions::Mode::Campaign, "won",
         "analytics/campaign_level1_won.jsonl"},
        // The tower falls in endless mode: a Complete, never a Fail.
        {"endless", brindle_app::SimOptions::Mode::Endless, "lost", "analytics/endless.jsonl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("match");
        brindle_app::SimResult result;
        std::string error;
        ASSERT_TRUE(brindle_app::MatchRunner(Sim(c.mode, dir)).Run(result, error)) << error;
        EXPECT_EQ(result.outcome, c.outcome);
        std::vector<std::string> got;
        for (const std::string& line : Lines(dir.Events())) got.push_back(Normalised(line));
        std::vector<std::string> want;
        for (const std::string& line : Lines(fs::path(BRINDLE_FIXTURES_DIR) / c.expectation))
            want.push_back(nlohmann::ordered_json::parse(line).dump());
        EXPECT_EQ(got, want);
    }
}

TEST(AnalyticsMatch, OptedOutPlayerLeavesNoEventsFile) {
    ScratchDir dir("optout");
    {
        brindle_app::GameSession session({1, dir.path().string()});
        ASSERT_TRUE(session.LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session.MakeGameWideState(), "");
        ASSERT_EQ(session.OpenSaves(), "");
        session.player()->IsOptOut = true;
        session.Quit();
    }
    // The first run wrote until the switch; the next starts with the choice in the save.
    ASSERT_TRUE(fs::exists(dir.Events()));
    fs::remove_all(dir.path() / "analytics");

    brindle_app::SimResult result;
    std::string error;
    ASSERT_TRUE(brindle_app::MatchRunner(Sim(brindle_app::SimOptions::Mode::Campaign, dir))
                    .Run(result, error))
        << error;
    ASSERT_EQ(result.outcome, "won");
    EXPECT_FALSE(fs::exists(dir.Events()));
    // The save still carries the choice.
    brindle_app::GameSession again({1, dir.path().string()});
    ASSERT_TRUE(again.LoadContent(std::string(BRINDLE_DATA_DIR)));
    ASSERT_EQ(again.MakeGameWideState(), "");
    ASSERT_EQ(again.OpenSaves(), "");
    EXPECT_TRUE(again.player()->IsOptOut);
    EXPECT_FALSE(fs::exists(dir.Events()));
}

class AnalyticsManagerTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        Analytics::Recorder().Clear();
        GameAnalyticsManager::Setup setup;
        setup.dataDir = saveDir_.string();
        setup.clock = [this] { return now_; };
        GameAnalyticsManager::SetNextSetup(setup);
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
    }
    void TearDown() override {
        GameAnalyticsManager::SetNextSetup(std::nullopt);
        GameplayFixture::TearDown();
    }
    static GameAnalyticsManager& Manager() { return *GameAnalyticsManager::Instance; }
    bool Called(const std::string& line) const {
        const auto& calls = Analytics::Recorder().Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const std::string& line : Lines(saveDir_ / "analytics" / "events.jsonl")) {
            auto j = nlohmann::json::parse(line);
            if (j["kind"] == "design") ids.push_back(j["id"]);
        }
        return ids;
    }

    Clock::time_point now_ = Clock::time_point(std::chrono::hours(24 * 400));
};

// The elapsed time since login, as a positive number of hours, on every focus return and at the
// end of the run.
TEST_F(AnalyticsManagerTest, PlayTimeIsTheElapsedHoursSinceLogin) {
    ASSERT_EQ(session().OpenSaves(), "");
    const Clock::time_point login = now_;
    session().gameData()->LoginTime = login;

    struct Step {
        int lostFocus;
        std::chrono::minutes since;
        const char* total;
        const char* playtime;
    };
    const std::vector<Step> steps = {
        {1, std::chrono::minutes(15), "game_back:total:1", "game_back:playtime:0.25"},
        {2, std::chrono::minutes(90), "game_back:total:3", "game_back:playtime:1.5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.total);
        Analytics::Recorder().Clear();
        for (int i = 0; i < s.lostFocus; ++i) Manager().OnApplicationFocus(false);
        EXPECT_TRUE(Analytics::Recorder().Calls().empty());
        now_ = login + s.since;
        Manager().OnApplicationFocus(true);
        EXPECT_EQ(Analytics::Recorder().Calls(),
                  (std::deque<std::string>{std::string("design ") + s.total,
                                           std::string("design ") + s.playtime}));
    }
    now_ = login + std::chrono::minutes(135);
    session().Quit();
    engine::Destroy(Manager().gameObject());
    RunFrames(1);
    EXPECT_FALSE(GameAnalyticsManager::Instance);
    const std::vector<std::string> ids = Ids();
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(ids.end() - 5, ids.end()),
              (std::vector<std::string>{"game_back:total:1", "game_back:playtime:0.25",
                                        "game_back:total:3", "game_back:playtime:1.5",
                                        "game_start:playtime:2.25"}));
}

TEST_F(AnalyticsManagerTest, ReportsReadyOnceAndStaysSingle) {
    ASSERT_EQ(session().OpenSaves(), "");
    ASSERT_TRUE(GameAnalyticsManager::Instance);
    int reports = 0;
    Manager().OnReady([&] { ++reports; });
    RunFrames(2);
    EXPECT_TRUE(Manager().InitComplete);
    EXPECT_EQ(Manager().app, Manager().sink());
    EXPECT_EQ(Manager().ReadyReports(), 1);
    EXPECT_EQ(reports, 1);
    // A manager made later (a reopened start scene) removes itself and takes nothing over.
    GameAnalyticsManager* first = GameAnalyticsManager::Instance.Get();
    engine::GameObject::Create("Again")->AddComponent<GameAnalyticsManager>();
    RunFrames(2);
    EXPECT_EQ(GameAnalyticsManager::Instance.Get(), first);
    EXPECT_EQ(&Analytics::Sink(), first->sink());
    EXPECT_EQ(Manager().ReadyReports(), 1);
    const std::vector<std::string> ids = Ids();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "game_loading");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string("game_loading")), 1);
}

TEST_F(AnalyticsManagerTest, UnusableDataDirectoryLeavesItNotReadyWithOneErrorLine) {
    // A file where the events folder should be.
    fs::create_directories(saveDir_);
    std::ofstream(saveDir_ / "analytics") << "not a folder";
    ASSERT_EQ(session().OpenSaves(), "");
    RunFrames(3);
    EXPECT_FALSE(Manager().InitComplete);
    EXPECT_EQ(Manager().app, nullptr);
    int errors = 0;
    for (const auto& line : log_.Lines())
        if (line.text.rfind("Could not resolve all analytics dependencies: ", 0) == 0) ++errors;
    EXPECT_EQ(errors, 1);
    // The game plays on; the events are simply not kept.
    EXPECT_TRUE(Called("design game_loading"));
}
