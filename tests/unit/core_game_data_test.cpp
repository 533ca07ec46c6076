/*
 * Drives the energy refill clock, the game speed switch, the repair of level records and the
 * survival of two singletons across scene loads. The fixture puts a player, a GameData and a
 * recording menu display into one world; the tests set state directly, step frames and read back
 * energy, timer and recorded calls. Tuning has to be filled in before GameData is activated,
 * because a full timer is expected before a frame has run. The scene test builds its own world,
 * since there the objects must come from a scene builder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/Time.h"
#include "engine/World.h"

using Quarlow::TowerDefense::EnergyDisplay;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::GameSpeed;
using Quarlow::TowerDefense::InGameData;
using Quarlow::TowerDefense::LevelInfo;

namespace {

// Stands in for the main menu's resource display and journals what it is told.
struct MenuDisplay : engine::Behaviour, EnergyDisplay {
    int refreshes = 0;
    int hides = 0;
    // Kept in the order received, so back() is the latest countdown and size() is the number of
    // times one was shown.
    std::vector<float> shown;
    void RefreshResources() override { ++refreshes; }
    void ShowEnergyCountdown(float secondsLeft) override { shown.push_back(secondsLeft); }
    void HideEnergyCountdown() override { ++hides; }
};

// Adds the component while its object is inactive, so that the tuning pointer is set before
// activation can read it. GameData gets the caller's address, not a copy, so later edits to the
// tuning reach it.
GameData* MakeGameData(InGameData* tuning) {
    auto* go = engine::GameObject::Create("GameData");
    go->SetActive(false);
    auto* data = go->AddComponent<GameData>();
    data->IngameData = tuning;
    go->SetActive(true);
    return data;
}

struct GameDataTest : ::testing::Test {
    engine::World world;
    InGameData tuning;
    PlayerResources* player = nullptr;
    GameData* data = nullptr;
    MenuDisplay* menu = nullptr;

    void SetUp() override {
        // Both values must be set before MakeGameData: 5 minutes per energy gives the 5 * 60 = 300
        // seconds that the timer starts from.
        tuning.MAX_ENERGY = 5;
        tuning.MINUTES_PER_ENERGY = 5;
        player = engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
        data = MakeGameData(&tuning);
        menu = engine::GameObject::Create("Menu")->AddComponent<MenuDisplay>();
        data->mainMenuDisplay = menu;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
};

}  // namespace

TEST_F(GameDataTest, CreationBecomesTheInstanceAndStartsAFullEnergyPeriod) {
    EXPECT_EQ(GameData::Instance.Get(), data);
    EXPECT_EQ(PlayerResources::Instance.Get(), player);
    EXPECT_FLOAT_EQ(data->timer, 300);
    EXPECT_TRUE(data->isUpdateStageData);
}

// Real seconds count, whatever the game speed or a pause does to game time.
TEST_F(GameDataTest, EnergyRefillsAfterItsPeriodOfRealTimeAtAnyTimeScale) {
    for (float scale : {1.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        player->Energy = 4;
        data->SetEnergyTimeLeft(300);
        menu->refreshes = menu->hides = 0;
        menu->shown.clear();
        engine::Time::SetTimeScale(scale);

        // The energy is one below the maximum of 5. 1199 frames of 0.25 s make 299.75 s, which
        // leaves exactly 0.25 s on the clock; 0.25 has an exact binary form, so no rounding error
        // builds up over the run.
        Frames(1199, 0.25f);
        EXPECT_EQ(player->Energy, 4);
        EXPECT_EQ(menu->refreshes, 0);
        ASSERT_FALSE(menu->shown.empty());
        EXPECT_FLOAT_EQ(menu->shown.back(), 0.25f);

        Frames(1, 0.25f);
        EXPECT_EQ(player->Energy, 5);
        EXPECT_EQ(menu->refreshes, 1);
        EXPECT_FLOAT_EQ(menu->shown.back(), 300) << "the new period is shown";
        EXPECT_EQ(menu->hides, 0);

        // The first frame at full energy hides the countdown instead of showing it, so the total
        // stays at 1199 + 1 = 1200 shown values.
        Frames(1, 0.25f);
        EXPECT_EQ(player->Energy, 5) << "refill stops at the maximum";
        EXPECT_EQ(menu->hides, 1);
        EXPECT_EQ(menu->shown.size(), 1200u);
    }
}

TEST_F(GameDataTest, TimerStandsStillAtOrAboveTheMaximum) {
    // 5 is the maximum itself and 130 lies above it: a surplus is neither cut back nor added to.
    for (int energy : {5, 130}) {
        player->Energy = energy;
        data->SetEnergyTimeLeft(42);
        Frames(10, 1.0f);
        EXPECT_EQ(player->Energy, energy);
        EXPECT_FLOAT_EQ(data->timer, 42);
    }
    EXPECT_TRUE(menu->shown.empty());
    // Hiding is repeated in each full frame rather than done once: 2 energy values * 10 frames =
    // 20.
    EXPECT_EQ(menu->hides, 20);
}

TEST_F(GameDataTest, RefillRunsWithoutAnOpenMenu) {
    // The display set in SetUp is destroyed but not cleared from GameData, so the refill has to
    // cope with a target that is gone.
    engine::Destroy(menu->gameObject());
    player->Energy = 0;
    data->SetEnergyTimeLeft(1);
    Frames(3, 0.5f);
    EXPECT_EQ(player->Energy, 1);
    // The first two frames use up the remaining second and add one energy, the period restarts at
    // 300, and the third frame takes off 0.5.
    EXPECT_FLOAT_EQ(data->timer, 299.5f);
}

TEST_F(GameDataTest, GameSpeedSetsTheTimeScaleAndResumesAPausedFight) {
    engine::Time::SetTimeScale(0);  // a popup paused the fight
    data->SetGameSpeed(GameSpeed::x2);
    EXPECT_EQ(data->CurrentGameSpeed, GameSpeed::x2);
    EXPECT_EQ(engine::Time::timeScale(), 2);

    engine::Time::SetTimeScale(0);
    // Reapplies the stored speed, so a fight paused at double speed resumes at 2 and not at 1.
    data->UpdateGameSpeed();
    EXPECT_EQ(engine::Time::timeScale(), 2);

    data->SetGameSpeed(GameSpeed::x1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameDataTest, FixSaveDataRenumbersOnlyRecordsThatStartWithIdZero) {
    struct Case {
        std::vector<int> ids, expected;
    };
    // The first record alone decides: {0, 7} is renumbered from 1 and loses its 7, while {1, 0, 0}
    // keeps its zeros. An empty list must be accepted as it is.
    const Case cases[] = {
        {{0, 0, 0}, {1, 2, 3}},
        {{0, 7}, {1, 2}},
        {{1, 0, 0}, {1, 0, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        player->LevelInfos.clear();
        for (int id : c.ids) {
            LevelInfo info;
            info.LevelId = id;
            info.IsCleared = true;
            player->LevelInfos.push_back(info);
        }
        data->InitStageData();
        std::vector<int> got;
        for (const LevelInfo& info : player->LevelInfos) {
            got.push_back(info.LevelId);
            EXPECT_TRUE(info.IsCleared);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GameDataScenes, ReloadedStartSceneKeepsTheFirstInstanceAndItsSelections) {
    engine::World world;
    InGameData tuning;
    tuning.MINUTES_PER_ENERGY = 5;
    world.scenes().RegisterBuilder("Start", [&](engine::Scene&) {
        MakeGameData(&tuning);
        engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
    });
    world.scenes().LoadScene("Start");
    world.Frame(0.1f);
    GameData* first = GameData::Instance.Get();
    PlayerResources* player = PlayerResources::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(player, nullptr);
    first->SelectedStage = 2;
    first->SelectedLevel = 4;
    first->SelectedMode = GameMode::Endless;
    player->Gold = 77;

    // The second load runs the builder again and creates a rival for both singletons. The
    // selections and gold set above tell the first pair from fresh ones.
    world.scenes().LoadScene("Start");
    world.Frame(0.1f);
    // An empty scene creates neither object, so whatever is found afterwards must have been
    // carried over.
    world.scenes().RegisterBuilder("Gameplay", [](engine::Scene&) {});
    world.scenes().LoadScene("Gameplay");
    world.Frame(0.1f);

    EXPECT_EQ(GameData::Instance.Get(), first);
    EXPECT_EQ(PlayerResources::Instance.Get(), player);
    EXPECT_EQ(first->SelectedStage, 2);
    EXPECT_EQ(first->SelectedLevel, 4);
    EXPECT_EQ(first->SelectedMode, GameMode::Endless);
    EXPECT_EQ(player->Gold, 77);
    EXPECT_EQ(world.scenes().activeSceneName(), "Gameplay");
    EXPECT_EQ(world.FindObjectsOfType<GameData>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<PlayerResources>().size(), 1u);
}
