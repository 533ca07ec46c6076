/*
 * Tests the gold earned during a match: the coins that fly to the counter, the running total, its
 * doubling after a rewarded ad and the reports made when the match ends. The fixture wires one
 * gold widget to a counter text, a coin template and an icon, along with game data, a camera and
 * three hidden result popups. Tests call the widget directly and step frames only to let coins
 * land or the icon's pulse finish. Analytics calls go to a shared recorder and are compared as
 * text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <deque>
#include <string>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Widgets.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "ui/IngameFloatingGoldUI.h"
#include "ui/IngameGoldUI.h"
#include "ui/PopupManager.h"
#include "ui/UiContent.h"
#include "ui/UiPlacement.h"

using engine::GameObject;
using engine::content::ContentDatabase;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameMode;
using Quarlow::UI::IngameGoldUI;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

namespace {

constexpr float FRAME = 1.0f / 50;

struct GoldTest : ::testing::Test {
    engine::World world;
    ContentDatabase db;
    GameData* data = nullptr;
    PopupManager* popups = nullptr;
    IngameGoldUI* gold = nullptr;
    GameObject* icon = nullptr;

    // The coin's flight time of 0.5 s is fixed here, and the frame counts in the tests depend on
    // it: 25 frames of 0.02 s make one flight.
    void SetUp() override {
        Quarlow::UI::RegisterUiContent();
        ASSERT_TRUE(db.LoadFromMemory(
            {{"templates/ui/coin.json",
              R"({"components": [{"type": "IngameFloatingGoldUI", "flyTime": 0.5}]})"}}));
        ContentDatabase::SetCurrent(&db);
        // The recorder is reached through a static call and outlives a single test, so earlier
        // entries are dropped.
        Analytics::Recorder().Clear();

        data = GameObject::Create("GameData")->AddComponent<GameData>();
        GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        popups = GameObject::Create("Popups")->AddComponent<PopupManager>();
        // The popups start inactive, so a popup that is shown later was opened by the code under
        // test.
        for (PopupType type : {PopupType::Lose, PopupType::Victory, PopupType::WaveClear}) {
            auto* obj = GameObject::Create("Popup", popups->gameObject());
            obj->SetActive(false);
            popups->popupList.push_back({type, obj, true});
        }

        auto* hud = GameObject::Create("Gold");
        gold = hud->AddComponent<IngameGoldUI>();
        gold->goldCoinText = GameObject::Create("GoldText", hud)->AddComponent<engine::Text>();
        gold->floatingGoldObject.id = "ui/coin";
        gold->floatingPoolTransform = hud;
        icon = GameObject::Create("CoinIcon", hud);
        // A position far from the origin, so that a coin that has reached it cannot be mistaken
        // for one that never moved.
        icon->transform().SetPosition({1800, 1000, 0});
        gold->coinUITransform = icon;
        // Lets the widget fill its coin pool before a test asks for coins.
        Frames(1);
    }
    void TearDown() override { ContentDatabase::SetCurrent(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(FRAME);
    }
    // Counts from the pool itself, so coins added when it grows are included.
    int Flying() const {
        int n = 0;
        for (const auto& c : gold->floatingGoldPool) n += c->IsFlying() ? 1 : 0;
        return n;
    }
    const std::deque<std::string>& Calls() const { return Analytics::Recorder().Calls(); }
};

TEST_F(GoldTest, KillsFlyCoinsAndTheCounterShowsTheTotalAtOnce) {
    EXPECT_EQ(gold->goldCoinText->text, "0");
    ASSERT_EQ(gold->floatingGoldPool.size(), 20u);
    gold->EarnGoldAt({0, 0, 0}, 10);
    gold->EarnGoldAt({1, 0, 0}, 15);
    gold->EarnGoldAt({2, 0, 0}, 5);
    EXPECT_EQ(gold->goldEarned, 30);
    EXPECT_EQ(gold->goldCoinText->text, "30");
    EXPECT_EQ(Flying(), 3);

    // After 0.2 s the coins are still in the air, while the counter showed 30 from the start: the
    // total does not wait for a landing.
    Frames(10);
    EXPECT_EQ(Flying(), 3);
    Frames(16);  // 0.52 s: every coin has landed and the icon pulses
    EXPECT_EQ(Flying(), 0);
    EXPECT_GT(icon->transform().localScale().x, 1.0f);
    engine::Vec2 landed = Quarlow::UI::CanvasPointOf(gold->floatingGoldPool[0].Get()->gameObject());
    EXPECT_NEAR(landed.x, 1800, 0.01f);
    EXPECT_NEAR(landed.y, 1000, 0.01f);
    // The pulse needs 0.6 s at most to end, and the icon must return to its own scale.
    Frames(30);
    EXPECT_NEAR(icon->transform().localScale().x, 1.0f, 1e-4f);
}

// Zero and negative amounts launch no coin and leave the text alone. Twenty coins use up the pool
// and the next one adds entry 21; 30 frames later, after 0.6 s, they have landed and one of them
// is reused.
TEST_F(GoldTest, WorthlessKillsChangeNothingAndThePoolGrowsOnlyWhenAllFly) {
    gold->EarnGoldAt({0, 0, 0}, 0);
    gold->EarnGoldAt({0, 0, 0}, -3);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(gold->goldCoinText->text, "0");
    for (int i = 0; i < 20; ++i) gold->EarnGoldAt({0, 0, 0}, 1);
    EXPECT_EQ(gold->floatingGoldPool.size(), 20u);
    gold->EarnGoldAt({0, 0, 0}, 1);
    EXPECT_EQ(gold->floatingGoldPool.size(), 21u);
    Frames(30);
    gold->EarnGoldAt({0, 0, 0}, 1);
    EXPECT_EQ(gold->floatingGoldPool.size(), 21u);
}

// INT_MAX - 1 plus 5 would overflow, so the total must stop at INT_MAX. Doubling then adds a huge
// reward to a player who is only 10 below the limit, and that sum has to stop there too.
TEST_F(GoldTest, MatchGoldAndItsDoublingStopAtTheLargestInt) {
    auto* player = GameObject::Create("Player")->AddComponent<PlayerResources>();
    gold->EarnGoldAt({0, 0, 0}, INT_MAX - 1);
    gold->EarnGoldAt({0, 0, 0}, 5);
    EXPECT_EQ(gold->goldEarned, INT_MAX);
    EXPECT_EQ(gold->goldCoinText->text, "2147483647");
    player->Gold = INT_MAX - 10;
    ScriptedRewardedAds ads;
    // The ads object is local, so it is uninstalled again before the test ends. The doubled reward
    // is checked only after Finish has reported the ad as watched.
    RewardedAds::Install(&ads);
    gold->DoubleRewardAdWatch();
    ads.Finish();
    RewardedAds::Install(nullptr);
    EXPECT_TRUE(gold->IsRewardDoubled());
    EXPECT_EQ(player->Gold, INT_MAX);
}

TEST_F(GoldTest, MatchEndReportsAndOpensTheResultPaused) {
    // The calls are compared in order as well as content. Level 0 is reported as "Tutorial"
    // instead of its number, endless mode reports Complete even though the match is lost, and a
    // campaign loss makes two Fail reports around the gold one.
    struct Case {
        const char* label;
        GameMode mode;
        int levelId;
        bool win;
        std::deque<std::string> calls;
        PopupType popup;
    };
    const Case cases[] = {
        {"campaign win",
         GameMode::Campaign,
         7,
         true,
         {"resource Source coin 120 game_win gold_collect", "progression Complete 7 score=66"},
         PopupType::Victory},
        {"tutorial win",
         GameMode::Campaign,
         0,
         true,
         {"resource Source coin 120 game_win gold_collect",
          "progression Complete Tutorial score=66"},
         PopupType::Victory},
        {"campaign loss",
         GameMode::Campaign,
         7,
         false,
         {"progression Fail 7 score=66", "resource Source coin 120 game_win gold_collect",
          "progression Fail 7 map_id"},
         PopupType::Lose},
        {"endless end",
         GameMode::Endless,
         7,
         false,
         {"progression Complete endless score=66", "resource Source coin 120 endless gold_collect"},
         PopupType::Lose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one fixture, so the recorder and the popups are reset for each. The wave
        // popup is then opened on purpose, to show that the result popup replaces it.
        Analytics::Recorder().Clear();
        popups->CloseAllPopup();
        popups->OpenPopupEnum(PopupType::WaveClear, true);
        data->SelectedMode = c.mode;
        data->CurrentLevelId = c.levelId;
        gold->goldEarned = 120;
        // 65.2 s of play is expected as a score of 66. The 0.2 leaves 0.8 s for the case to run
        // before the number of started seconds would change.
        gold->startTime = std::chrono::system_clock::now() - std::chrono::milliseconds(65200);
        if (c.win) {
            gold->WinGame();
        } else {
            gold->LoseGame();
        }
        EXPECT_EQ(gold->isWinGame, c.win);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_TRUE(popups->IsPopupShown(c.popup));
        EXPECT_FALSE(popups->IsPopupShown(PopupType::WaveClear));
        EXPECT_EQ(engine::Time::timeScale(), 0);
        // The reward is built from the gold earned, with one gold entry of the same 120 whether
        // the match was won or lost.
        auto reward = gold->BuildReward();
        ASSERT_EQ(reward.size(), 1u);
        EXPECT_EQ(reward[0].RewardType, ItemType::gold);
        EXPECT_EQ(reward[0].RewardAmount, 120);
    }
}

}  // namespace
