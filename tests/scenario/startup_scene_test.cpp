// Start-up on the shipped "Start" scene: the wait for the services, the once-per-run completion
// and its bookkeeping, the scene that follows for a new and for a returning player, and the
// time-out when a service never reports ready.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Behaviour.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "progress/SaveGameManager.h"
#include "scenario/GameplayFixture.h"
#include "scenario/ShippedSettings.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"
#include "startup/AnalyticsStartup.h"
#include "startup/GameServicesManager.h"
#include "startup/SaveLoadStartup.h"
#include "startup/StartSceneManager.h"
#include "startup/StartupService.h"

// A service that never finishes starting, as a sign-in flow that ends without its flag.
class NeverReadyService : public engine::Behaviour, public StartupService {
public:
    bool InitComplete() const override { return false; }
    std::string ServiceName() const override { return "stuck test service"; }
};
void Describe(engine::content::Schema<NeverReadyService>&) {}

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::STATIC_VALUE;

class StartupSceneTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // The shipped settings, whatever folder the test runs in, so that saves are written
        // with the shipped key; the version check goes nowhere: nothing listens on port 9.
        BuildSettings settings = ShippedBuildSettings();
        settings.WEB_HOMEPAGE_ADDRESS = "http://127.0.0.1:9/";
        settings.StartupServiceTimeoutSeconds = 1;
        settings_.emplace(settings);
    }
    void TearDown() override {
        GameplayFixture::TearDown();
        settings_.reset();
    }

    // A new run against the same data directory, as a player starting the game again.
    void Restart() {
        session().Quit();
        backend_.reset();
        // One world at a time on a thread: the old one goes before the new one is made.
        session_.reset();
        session_ = std::make_unique<brindle_app::GameSession>(
            brindle_app::SessionOptions{7, saveDir_.string()});
        backend_ = std::make_unique<engine::HeadlessBackend>(world(), FRAME_TIME);
    }
    void LoadShipped(const std::string& dir = BRINDLE_DATA_DIR) {
        ASSERT_TRUE(session().LoadContent(dir));
    }
    // Enters the start scene and runs until start-up completes.
    StartSceneManager* EnterStart() {
        EXPECT_EQ(session().MakeGameWideState(), "");
        world().scenes().LoadScene("Start");
        RunFrames(1);
        StartSceneManager* manager = world().FindObjectOfType<StartSceneManager>();
        EXPECT_NE(manager, nullptr);
        if (!manager) return nullptr;
        for (int i = 0; i < 600 && !manager->completed(); ++i) {
            world().System<CloudServices>().WaitIdle();
            RunFrames(1);
        }
        EXPECT_TRUE(manager->completed());
        return manager;
    }
    const std::string& Active() const { return world().scenes().activeSceneName(); }
    static int CountCalls(const std::string& fragment) {
        int n = 0;
        for (const auto& call : Analytics::Recorder().Calls())
            if (call.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::optional<BuildSettings::ScopedOverride> settings_;
};

TEST_F(StartupSceneTest, NewPlayerGoesToTheTutorialTwoSecondsAfterCompletion) {
    LoadShipped();
    const auto before = std::chrono::system_clock::now();
    StartSceneManager* manager = EnterStart();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(PlayerResources::Instance->IsNewGame);
    EXPECT_GE(GameData::Instance->LoginTime, before - std::chrono::seconds(1));
    EXPECT_LE(GameData::Instance->LoginTime, std::chrono::system_clock::now());

    const double completedAt = engine::Time::time();
    ASSERT_TRUE(RunUntil([&] { return Active() != "Start"; }, 5));
    EXPECT_EQ(Active(), STATIC_VALUE::TUTORIAL_SCENE);
    EXPECT_NEAR(engine::Time::time() - completedAt, StartSceneManager::SCENE_CHANGE_DELAY,
                2 * FRAME_TIME);
}

TEST_F(StartupSceneTest, CompletesOncePerRunAndAReturningPlayerGoesToTheMenu) {
    // Three runs on one day: the first is a first start, each later one a login on the same day.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (run > 0) Restart();
        LoadShipped();
        Analytics::Recorder().Clear();
        ASSERT_NE(EnterStart(), nullptr);
        const int sameDay = PlayerResources::Instance->LoginInSameDay;
        // Both services stay ready through the whole delay before the scene change.
        ASSERT_TRUE(RunUntil([&] { return Active() != "Start"; }, 5));
        RunFrames(30);
        EXPECT_EQ(PlayerResources::Instance->LoginInSameDay, run) << "after " << sameDay;
        EXPECT_EQ(CountCalls("game_start:total"), 1);
        EXPECT_EQ(Active(), run == 0 ? STATIC_VALUE::TUTORIAL_SCENE : STATIC_VALUE::MAINMENU_SCENE);
        // The tutorial is over for this player: the next start is a returning one.
        PlayerResources::Instance->IsNewGame = false;
    }
}

TEST_F(StartupSceneTest, StartGameReachesTheTutorialThenTheMenuWithTheSaveKept) {
    LoadShipped();
    ASSERT_EQ(session().StartGame(), "");
    EXPECT_EQ(Active(), STATIC_VALUE::TUTORIAL_SCENE);
    ASSERT_NE(session().saves(), nullptr);
    PlayerResources::Instance->IsNewGame = false;
    PlayerResources::Instance->Gold = 4321;
    Restart();
    LoadShipped();
    ASSERT_EQ(session().StartGame(), "");
    EXPECT_EQ(Active(), STATIC_VALUE::MAINMENU_SCENE);
    EXPECT_EQ(PlayerResources::Instance->Gold, 4321);
}

TEST_F(StartupSceneTest, ReopeningTheStartSceneKeepsOneOfEachLongLivedManager) {
    LoadShipped();
    ASSERT_NE(EnterStart(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Active() != "Start"; }, 5));
    GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get();
    ASSERT_NE(saves, nullptr);
    EXPECT_TRUE(GameServicesManager::Instance->started());
    world().scenes().LoadScene("Start");
    RunFrames(3);
    EXPECT_EQ(world().FindObjectsOfType<SaveLoadStartup>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<AnalyticsStartup>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<GameServicesManager>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<GameSave::SaveGameManager>().size(), 1u);
    EXPECT_EQ(GameSave::SaveGameManager::instance.Get(), saves);
}

TEST_F(StartupSceneTest, AServiceThatNeverReportsReadyIsNamedAndStartUpGoesOn) {
    engine::content::ComponentRegistry::Register<NeverReadyService>("NeverReadyService");
    std::ifstream in(std::string(BRINDLE_DATA_DIR) + "/scenes/Start.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string analytics = "\"type\": \"AnalyticsStartup\"";
    ASSERT_NE(scene.find(analytics), std::string::npos);
    scene.replace(scene.find(analytics), analytics.size(), "\"type\": \"NeverReadyService\"");
    // The shipped content with the changed start scene.
    const std::filesystem::path dir = saveDir_ / "content";
    std::filesystem::create_directories(saveDir_);
    std::filesystem::copy(BRINDLE_DATA_DIR, dir, std::filesystem::copy_options::recursive);
    std::ofstream(dir / "scenes" / "Start.json") << scene;
    LoadShipped(dir.string());

    EXPECT_EQ(session().MakeGameWideState(), "");
    world().scenes().LoadScene("Start");
    RunFrames(1);
    StartSceneManager* manager = world().FindObjectOfType<StartSceneManager>();
    ASSERT_NE(manager, nullptr);
    const double waitFrom = engine::Time::unscaledTime();
    // Sign-in finishes; the stuck service holds start-up until the time-out.
    RunFor(0.5f);
    EXPECT_FALSE(manager->completed());
    ASSERT_TRUE(RunUntil([&] { return manager->completed(); }, 3));
    EXPECT_NEAR(engine::Time::unscaledTime() - waitFrom, 1.0, 3 * FRAME_TIME);
    int named = 0;
    for (const auto& line : log_.Lines())
        if (line.text.find("stuck test service") != std::string::npos) ++named;
    EXPECT_EQ(named, 1);
    ASSERT_TRUE(RunUntil([&] { return Active() != "Start"; }, 5));
    EXPECT_EQ(Active(), STATIC_VALUE::TUTORIAL_SCENE);
}

}  // namespace
