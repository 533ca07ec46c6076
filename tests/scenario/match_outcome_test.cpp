/*
 * Plays matches through to their end and checks what is left behind: popups, stars, level records,
 * unlocks, energy, gold, analytics lines and the active scene. A test first calls Load, which
 * writes the campaign, tuning and scene files, and then Start, which begins a match and lets one
 * frame pass so that the scene's singletons exist. KillBoss and WinMatch then bring about the
 * boss's death and wait in game time for what follows, while a few tests raise the death event by
 * hand. Results are read back through the small lookup helpers of the fixture, and the tables run
 * one test body over several outcomes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>

#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "engine/SceneManager.h"
#include "engine/ui/Widgets.h"
#include "match/GameManager.h"
#include "progress/WallClock.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "support/CaseNames.h"
#include "support/FixtureFiles.h"
#include "tests/scenario/GameplayFixture.h"
#include "ui/IngameGoldUI.h"
#include "ui/LevelRewardUI.h"
#include "ui/LosePopup.h"
#include "ui/ResultContent.h"
#include "ui/VictoryPopup.h"

namespace match_outcome_test {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::EventLog;
using Json = nlohmann::json;
using Quarlow::UI::IngameGoldUI;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

// A file that can't be opened gives empty text and no error here. For the scene and tuning files
// the failure then appears as Json::parse throwing on that text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A level whose monsters crawl, so that nothing reaches the tower unless a test wants it to;
// the boss comes first and is too tough for the tower's arrows.
std::string SlowLevel(const std::string& id, int levelId) {
    Json level = fixture_files::Json("match_outcome/slow_level.json");
    // The template file is shared by the whole campaign, so the two identifying values are
    // overwritten in each copy; the rest of the level stays the same.
    level["id"] = id;
    level["data"]["LevelId"] = levelId;
    return level.dump();
}

// A campaign of `stages` stages of 10 levels; level ids count from 1 in play order.
std::map<std::string, std::string> Campaign(int stages) {
    std::map<std::string, std::string> files;
    Json infos = Json::array();
    for (int s = 0; s < stages; ++s) {
        Json levels = Json::array();
        for (int l = 0; l < StageData::LEVELS_PER_STAGE; ++l) {
            // Ids run on across stages: stage 1, level 0 becomes 1 * 10 + 0 + 1 = 11. UnlockTest
            // reverses this by taking 1 off and then dividing by 10.
            const int id = s * StageData::LEVELS_PER_STAGE + l + 1;
            // This name, without the assets/ prefix and the .json ending, goes both into the
            // file's own id and into the stage entry that refers to it, so the two have to stay
            // equal.
            const std::string asset = "levels/l" + std::to_string(id);
            files["assets/levels/l" + std::to_string(id) + ".json"] = SlowLevel(asset, id);
            // Level 1 alone starts unlocked. An unlocked flag found later on another level has
            // therefore come from a win.
            levels.push_back({{"Level", asset}, {"LevelId", id}, {"IsUnlocked", id == 1}});
        }
        infos.push_back({{"StageId", s}, {"StageName", "S"}, {"LevelsInStage", levels}});
    }
    // UnlockTest looks the campaign up under this id to check the flags in the loaded stage data.
    files["assets/stages.json"] =
        Json{{"type", "StageData"}, {"id", "stages/campaign"}, {"data", {{"StageInfos", infos}}}}
            .dump();
    return files;
}

// Adds the end of a match to the shared battle fixture. The helpers look up the tower, popups and
// player again on each call and keep no pointers, because a restart or a move to the next level
// builds new scene objects.
class MatchOutcomeTest : public gameplay_fixture::GameplayFixture {
protected:
    // RestartTest expects this much to be taken, 7 - 5 = 2 left. Load doesn't write the value into
    // the tuning file, so a change in the fixture's tuning has to be repeated here.
    static constexpr int COST = 5;  // the fixture's ENERGY_PER_CAMPAIGN

    void SetUp() override {
        GameplayFixture::SetUp();
        Quarlow::UI::RegisterResultContent();
        // The address of a member is installed, so TearDown has to take it out again before the
        // fixture object is destroyed.
        RewardedAds::Install(&ads);
        // The recorder is reached through a static call and can still hold lines from an earlier
        // test in the same process; those could make Called return true wrongly.
        Analytics::Recorder().Clear();
    }
    void TearDown() override {
        RewardedAds::Install(nullptr);
        // Takes back the time that the tutorial test holds still. Doing it here covers that test
        // stopping early at a failed assertion as well.
        WallClock::Set(std::nullopt);
        GameplayFixture::TearDown();
    }

    // The fixture's battle scenes with what closes a match, wired exactly as the game's scenes
    // wire their result popups; the popup templates are the game's own.
    void Load(std::map<std::string, std::string> files = Campaign(1), float starTimer = 30,
              int matchLevel = 0) {
        // files is this method's own copy, so the entries added below replace others of the same
        // path without changing the caller's map.
        const std::string data = BRINDLE_DATA_DIR;
        for (const char* t :
             {"ui/popups/victory_body", "ui/popups/lose_body", "ui/popups/victory_star",
              "ui/popups/reward_row", "ui/coin", "match/game_manager"})
            files["templates/" + std::string(t) + ".json"] =
                ReadFile(data + "/templates/" + t + ".json");
        // Starts from the fixture's tuning and changes the star timer alone, so the energy price
        // and the other values stay as the fixture has them.
        Json tuning = Json::parse(ReadFile(FixtureDir() + "/assets/tuning.json"));
        tuning["data"]["THIRD_STAR_TIMER"] = starTimer;
        files["assets/tuning.json"] = tuning.dump();
        // Both scenes are prepared on every load, because the choice between them is made later,
        // by the name given to Start.
        for (const char* scene : {"Gameplay", "TutorialGameplay"})
            files["scenes/" + std::string(scene) + ".json"] =
                WithOutcome(FixtureDir() + "/scenes/" + scene + ".json",
                            data + "/scenes/" + scene + ".json", matchLevel);
        ASSERT_TRUE(LoadContent({FixtureDir()}, files));
    }

    // Returns the fixture's scene as text with two objects added: a HUD that holds the result
    // popups of the game's scene, and the game's GameManager. The popups are found by walking the
    // names HUD, Popups and Layer; if one of these is absent, the popup list from the game stays
    // empty.
    static std::string WithOutcome(const std::string& fixtureScene, const std::string& gameScene,
                                   int matchLevel) {
        Json scene = Json::parse(ReadFile(fixtureScene));
        Json game = Json::parse(ReadFile(gameScene));
        Json layerChildren = Json::array();
        Json gameManager;
        for (const Json& o : game["objects"]) {
            // value() with a default lets an object without a name pass as empty text, which
            // matches neither name, where a plain lookup would fail.
            if (o.value("name", "") == "GameManager") gameManager = o;
            if (o.value("name", "") != "HUD") continue;
            for (const Json& c : o["children"])
                if (c.value("name", "") == "Popups")
                    for (const Json& l : c["children"])
                        if (l.value("name", "") == "Layer") layerChildren = l["children"];
        }
        // The game's popups are hidden by the HUD they merge into; these stand alone.
        for (Json& popup : layerChildren) popup["active"] = false;
        // The energy tests ask of OutOfStuff no more than whether it is shown, so a bare BasePopup
        // does for it.
        for (const char* placeholder : {"OutOfStuff", "NewSkill"})
            layerChildren.push_back({{"name", placeholder},
                                     {"active", false},
                                     {"components", {{{"type", "BasePopup"}}}}});
        Json popupList = Json::array();
        // Each path must lead to a child of Layer. Victory and Lose have to come from the game's
        // scene, while the other two are the placeholders added just above.
        for (const char* p : {"Victory", "Lose", "OutOfStuff", "NewSkill"})
            popupList.push_back(
                {{"Popup", p}, {"PopupObject", std::string("HUD/Popups/Layer/") + p}});
        const Json hud = fixture_files::Json("match_outcome/hud.json");
        Json h = hud;
        // The fixed indexes depend on the layout of hud.json: the second child must be Popups,
        // with the popup list in its first component, and its first child must be Layer. Otherwise
        // the HUD/Popups/Layer paths lead nowhere.
        h["children"][1]["components"][0]["popupList"] = popupList;
        h["children"][1]["children"][0]["children"] = layerChildren;
        scene["objects"].push_back(h);
        // With 0 the game's own component list is kept. Another value replaces the whole list with
        // one GameManager that carries the level, so anything else on that object is dropped.
        if (matchLevel)
            gameManager["components"] = {{{"type", "GameManager"}, {"Level", matchLevel}}};
        scene["objects"].push_back(gameManager);
        return scene.dump();
    }

    // Stage and level count from 0 while records use ids from 1, so Start(0, 3) plays the level
    // with id 4.
    void Start(int stage = 0, int level = 0, GameMode mode = GameMode::Campaign,
               const std::string& scene = "Gameplay") {
        StartMatch(mode, stage, level, scene);
        // The tower and the counter start on the next frame.
        RunFrames(1);
        // A failed ASSERT in a helper ends the helper and marks the test as failed, but the
        // calling test goes on to its next line.
        ASSERT_TRUE(GameManager::Instance);
        ASSERT_TRUE(IngameGoldUI::Instance);
    }

    Tower* TheTower() const { return world().FindObjectOfType<Tower>(); }
    PlayerResources& Player() const { return *PlayerResources::Instance; }
    // Returns null while the player has no record of the level, which is how a test sees that a
    // match left no progress. The pointer leads into the player's own list, so fetch it again
    // after something may have changed that list.
    const LevelInfo* Record(int levelId) const {
        for (const LevelInfo& r : Player().LevelInfos)
            if (r.LevelId == levelId) return &r;
        return nullptr;
    }
    // WithOutcome writes the popups as inactive, so the search passes true to take inactive
    // objects in.
    Quarlow::UI::VictoryPopup* Victory() const {
        return world().FindObjectOfType<Quarlow::UI::VictoryPopup>(true);
    }
    Quarlow::UI::LosePopup* Lose() const {
        return world().FindObjectOfType<Quarlow::UI::LosePopup>(true);
    }
    // Also false when there is no popup manager at all, so a false result doesn't prove that the
    // popup was closed.
    static bool Shown(PopupType type) {
        const PopupManager* popups = PopupManager::Instance.Get();
        return popups && popups->IsPopupShown(type);
    }
    // Counts the star widgets that report themselves lit, as a check on the display separate from
    // the number in victoryStar. A victory popup must exist in the scene.
    int LitStars() const {
        int lit = 0;
        for (const auto& star : Victory()->victoryStars) lit += star->IsLit() ? 1 : 0;
        return lit;
    }
    // Compares whole lines, so spacing and suffixes count: "progression Complete 1 win" is not
    // found by asking for "progression Complete 1".
    bool Called(const std::string& line) const {
        const auto& calls = Analytics::Recorder().Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    // Kills the boss once it is on the field and waits for its death to be announced.
    void KillBoss(EventLog<BossKilledEvent>& deaths) {
        // Monster id 100 finds the boss's group. The wait asks for an active monster as well as
        // the group, because front() on an empty list is undefined.
        ASSERT_TRUE(
            RunUntil([&] { return GroupOf(100) && !ActiveMonstersOf(GroupOf(100)).empty(); }, 6));
        Kill(ActiveMonstersOf(GroupOf(100)).front());
        // The caller makes the log, so it is already listening when the boss is killed. It should
        // be empty on entry, since an earlier death would satisfy this wait at once.
        ASSERT_TRUE(RunUntil([&] { return deaths.size() > 0; }, 5));
    }
    // Kills the boss and waits for the victory popup.
    void WinMatch() {
        EventLog<BossKilledEvent> deaths;
        KillBoss(deaths);
        // The popup follows the announced death by two seconds, so a limit of three leaves one to
        // spare.
        ASSERT_TRUE(RunUntil([&] { return Shown(PopupType::Victory); }, 3));
    }

    // Lets a test decide how a requested ad ends, by calling Skip or Finish after the button
    // press.
    ScriptedRewardedAds ads;
};

// One way to win. The win itself is worth a star, an untouched tower adds one and beating the
// countdown adds another, which gives 3, 2, 2 and 1 for the four combinations.
struct StarCase {
    const char* label;
    bool hit;
    bool countdownOut;
    int stars;
};

// GoogleTest finds this overload through the type's namespace and uses it to describe the
// parameter in failure messages; without it the struct would appear as raw bytes.
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.label << ": " << c.stars << " stars";
}

// The fixture already has ::testing::Test as a base, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second copy of that base.
class StarsTest : public MatchOutcomeTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarsTest, StarsFollowTheHitAndTheCountdownAndTheRecordGetsTheFlags) {
    const StarCase& c = GetParam();
    // A countdown of 6 s, down from the default 30, keeps the slow cases short. It starts when the
    // boss arrives, so the 12 s limit below has to cover that arrival too.
    Load(Campaign(1), 6);
    Start();
    if (c.hit) TheTower()->Attacked(1);
    EventLog<IsOutOfExtraTimeEvent> countdown;
    if (c.countdownOut) {
        ASSERT_TRUE(RunUntil([&] { return countdown.size() > 0; }, 12));
    }
    WinMatch();
    // Checks the premise of the case: in a fast case the countdown must not have run out while the
    // boss was being killed, or the expected stars would be wrong.
    EXPECT_EQ(countdown.size() > 0, c.countdownOut);
    EXPECT_EQ(Victory()->victoryStar, c.stars);
    EXPECT_EQ(LitStars(), c.stars);
    const LevelInfo* record = Record(1);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsCleared);
    EXPECT_EQ(record->IsClearFullHP, !c.hit);
    EXPECT_EQ(record->IsClearFast, !c.countdownOut);
    EXPECT_TRUE(Called("progression Complete 1:first_time"));
    EXPECT_EQ(Player().HighestLevelId, 1);
    // Game time stands still under the victory popup.
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StarsTest,
                         ::testing::Values(StarCase{"untouched and fast", false, false, 3},
                                           StarCase{"tower hit", true, false, 2},
                                           StarCase{"countdown ran out", false, true, 2},
                                           StarCase{"both", true, true, 1}),
                         case_names::Labelled<StarCase>);

// The stars are worked out when the delayed step runs and not when the boss dies. A hit one second
// into the wait therefore still costs a star, leaving 3 - 1 = 2.
TEST_F(MatchOutcomeTest, VictoryStepWaitsTwoSecondsAndAHitMeanwhileCostsTheFullHpStar) {
    Load();
    Start();
    EventLog<BossKilledEvent> deaths;
    KillBoss(deaths);
    RunFor(1);
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_TRUE(GameManager::Instance->IsInvoking("BossKilled"));
    TheTower()->Attacked(1);
    // One of the two seconds has already passed, so the popup is due about one second into this
    // limit of 1.5.
    ASSERT_TRUE(RunUntil([&] { return Shown(PopupType::Victory); }, 1.5f));
    EXPECT_EQ(Victory()->victoryStar, 2);
    ASSERT_NE(Record(1), nullptr);
    EXPECT_FALSE(Record(1)->IsClearFullHP);
    EXPECT_TRUE(Record(1)->IsClearFast);
}

TEST_F(MatchOutcomeTest, ALaterWorseWinKeepsEveryEarnedStarInTheSameRun) {
    Load(Campaign(1), 4);
    Start();
    WinMatch();
    ASSERT_NE(Record(1), nullptr);
    ASSERT_EQ(Record(1)->StarCount(), 3);
    // The restart has to be paid for, so the player gets more than the 5 it costs.
    Player().Energy = 20;
    ASSERT_TRUE(engine::UiQuery::PressButton("RestartButton"));
    RunFrames(2);
    ASSERT_TRUE(GameManager::Instance);
    // A hit flag carried over from an earlier match would cost a star in a new one.
    EXPECT_FALSE(GameManager::Instance->isTowerHit);
    // Drops the lines of the first win; its first_time entry would otherwise break the last check
    // below.
    Analytics::Recorder().Clear();

    TheTower()->Attacked(1);
    EventLog<IsOutOfExtraTimeEvent> countdown;
    ASSERT_TRUE(RunUntil([&] { return countdown.size() > 0; }, 12));
    WinMatch();
    // The popup rates this win alone, hit and slow, at 1 star. The record keeps the flags of both
    // wins together and so stays at 3.
    EXPECT_EQ(Victory()->victoryStar, 1);
    EXPECT_EQ(LitStars(), 1);
    EXPECT_EQ(Record(1)->StarCount(), 3);
    // The second win must update the existing record and not add another for the same level.
    EXPECT_EQ(std::count_if(Player().LevelInfos.begin(), Player().LevelInfos.end(),
                            [](const LevelInfo& r) { return r.LevelId == 1; }),
              1);
    EXPECT_TRUE(Called("progression Complete 1 win"));
    EXPECT_FALSE(Called("progression Complete 1:first_time"));
}

// Positions count from 0 and ids from 1. Winning 0-9 is winning id 10, which unlocks id 11 and
// moves the player to 1-0.
struct UnlockCase {
    const char* label;
    int stage, level;                // the level won
    int reachedStage, reachedLevel;  // the player's position before
    int nextId;                      // the level that gets unlocked, 0 for none
    int endStage, endLevel;          // the position after
};

void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.label << ": won " << c.stage << "-" << c.level << " from " << c.reachedStage << "-"
        << c.reachedLevel << ", unlocks " << c.nextId << ", ends at " << c.endStage << "-"
        << c.endLevel;
}

class UnlockTest : public MatchOutcomeTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, WinsUnlockTheNextLevelAndMoveThePlayerOnOnlyForward) {
    const UnlockCase& c = GetParam();
    Load(Campaign(2));
    Start(c.stage, c.level);
    // Set after Start, so that the level being played can differ from the position reached: the
    // old-level case plays 0-3 while the player stands at 1-2.
    Player().PlayerStage = c.reachedStage;
    Player().PlayerLevel = c.reachedLevel;
    WinMatch();
    const int wonId = c.stage * 10 + c.level + 1;
    ASSERT_NE(Record(wonId), nullptr);
    EXPECT_TRUE(Record(wonId)->IsCleared);
    // Unlocking creates a record for the next level beside the one just won, hence two. After the
    // very last level there is nothing to unlock and one record remains.
    EXPECT_EQ(Player().LevelInfos.size(), c.nextId ? 2u : 1u);
    if (c.nextId) {
        ASSERT_NE(Record(c.nextId), nullptr);
        EXPECT_TRUE(Record(c.nextId)->IsUnlocked);
        EXPECT_FALSE(Record(c.nextId)->IsCleared);
        // The loaded stage data must show the unlock as well as the player's record. Id 11 is
        // found at stage 10 / 10 = 1, level 10 % 10 = 0.
        EXPECT_TRUE(db().Get<StageData>("stages/campaign")
                        ->Find((c.nextId - 1) / 10, (c.nextId - 1) % 10)
                        ->IsUnlocked);
    }
    EXPECT_EQ(Player().PlayerStage, c.endStage);
    EXPECT_EQ(Player().PlayerLevel, c.endLevel);
    // This follows the level won and not the position: the old-level case ends with 4 here
    // although the player stays at 1-2.
    EXPECT_EQ(Player().HighestLevelId, wonId);
}

// Winning 1-9 leaves the player at 2-0, a stage beyond the two that exist. The campaign-done row
// of NextLevelTest goes to the menu from there.
INSTANTIATE_TEST_SUITE_P(
    Campaign, UnlockTest,
    ::testing::Values(UnlockCase{"first level", 0, 0, 0, 0, 2, 0, 1},
                      UnlockCase{"tenth level opens the next stage", 0, 9, 0, 9, 11, 1, 0},
                      UnlockCase{"old level keeps the position", 0, 3, 1, 2, 5, 1, 2},
                      UnlockCase{"last level of the last stage", 1, 9, 1, 9, 0, 2, 0}),
    case_names::Labelled<UnlockCase>);

// The scene is compared and printed only when outOfStuff is false; the short-of-energy row returns
// before that check.
struct NextLevelCase {
    const char* label;
    int stage, level;
    int energy;
    std::string scene;
    int energyAfter;
    bool outOfStuff;
};

void PrintTo(const NextLevelCase& c, std::ostream* os) {
    *os << c.label << ": after " << c.stage << "-" << c.level << " with " << c.energy << " energy, "
        << (c.outOfStuff ? "out of energy" : c.scene) << " with " << c.energyAfter << " left";
}

class NextLevelTest : public MatchOutcomeTest,
                      public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(NextLevelTest, NextLevelPlaysTheFurthestLevelForEnergyOrGoesToTheMenuAfterTheLast) {
    const NextLevelCase& c = GetParam();
    bool menuBuilt = false;
    Load(Campaign(2));
    // The loaded files hold no MainMenu scene, so a builder has to be registered before the game
    // can change to it. It also records that it ran.
    world().scenes().RegisterBuilder("MainMenu", [&](engine::Scene&) { menuBuilt = true; });
    Start(c.stage, c.level);
    WinMatch();
    // Set after the win, so nothing that happened during the match can alter the amount under
    // test.
    Player().Energy = c.energy;
    GameManager* before = GameManager::Instance.Get();
    // A second press before the scene changes must not pay twice.
    ASSERT_TRUE(engine::UiQuery::PressButton("NextLevelButton"));
    ASSERT_TRUE(engine::UiQuery::PressButton("NextLevelButton"));
    RunFrames(3);
    // With 12 energy one payment leaves 7, where a double payment would leave 2. Exactly 5 is
    // enough and leaves 0.
    EXPECT_EQ(Player().Energy, c.energyAfter);
    EXPECT_EQ(Shown(PopupType::OutOfStuff), c.outOfStuff);
    if (c.outOfStuff) {
        // The victory popup stays open under the notice here, unlike in a restart without enough
        // energy, which closes it.
        EXPECT_TRUE(Shown(PopupType::Victory));
        EXPECT_EQ(GameManager::Instance.Get(), before);
        return;
    }
    EXPECT_EQ(world().scenes().activeSceneName(), c.scene);
    EXPECT_EQ(menuBuilt, c.scene == "MainMenu");
    // The next level is taken from the player's position after the win.
    EXPECT_EQ(GameData::Instance->SelectedStage, Player().PlayerStage);
    EXPECT_EQ(GameData::Instance->SelectedLevel, Player().PlayerLevel);
    if (c.scene == "Gameplay") {
        ASSERT_TRUE(GameManager::Instance);
        EXPECT_NE(GameManager::Instance.Get(), before);
        // Gives the new match time to start and set its level id.
        RunFrames(2);
        EXPECT_EQ(GameData::Instance->CurrentLevelId, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Energy, NextLevelTest,
    ::testing::Values(NextLevelCase{"next level", 0, 0, 12, "Gameplay", 12 - 5, false},
                      NextLevelCase{"exactly enough", 0, 0, 5, "Gameplay", 0, false},
                      NextLevelCase{"short of energy", 0, 0, 4, "Gameplay", 4, true},
                      NextLevelCase{"campaign done", 1, 9, 12, "MainMenu", 12, false}),
    case_names::Labelled<NextLevelCase>);

struct RestartCase {
    const char* label;
    GameMode mode;
    bool win;
    int energy;
    bool restarted;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.label << ": " << (c.mode == GameMode::Endless ? "endless" : "campaign") << ", "
        << (c.win ? "won" : "lost") << ", " << c.energy << " energy, "
        << (c.restarted ? "restarts" : "stays");
}

class RestartTest : public MatchOutcomeTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, RestartCostsTheCampaignEnergyInEveryModeAndReplacesThePopupWhenShort) {
    const RestartCase& c = GetParam();
    Load();
    Start(0, 0, c.mode);
    if (c.win) {
        WinMatch();
    } else {
        // Far more damage than the tower can take. The defeat popup is expected as soon as the
        // call returns, so no frames are run in between.
        TheTower()->Attacked(1000000);
        ASSERT_TRUE(Shown(PopupType::Lose));
    }
    Player().Energy = c.energy;
    GameManager* before = GameManager::Instance.Get();
    ASSERT_TRUE(engine::UiQuery::PressButton("RestartButton"));
    // The result isn't checked, because without enough energy the first press takes the victory
    // popup away. The energy check below shows whether the second press paid again.
    engine::UiQuery::PressButton("RestartButton");
    RunFrames(2);
    EXPECT_EQ(Player().Energy, c.restarted ? c.energy - COST : c.energy);
    EXPECT_EQ(world().scenes().activeSceneName(), "Gameplay");
    // The scene is called Gameplay with or without a restart, so a different GameManager object is
    // what shows that one happened.
    EXPECT_EQ(GameManager::Instance.Get() != before, c.restarted);
    if (!c.restarted) {
        EXPECT_TRUE(Shown(PopupType::OutOfStuff));
        EXPECT_FALSE(Shown(PopupType::Victory));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Energy, RestartTest,
    ::testing::Values(RestartCase{"after a win", GameMode::Campaign, true, 7, true},
                      RestartCase{"after a loss", GameMode::Campaign, false, 7, true},
                      RestartCase{"endless run", GameMode::Endless, false, 7, true},
                      RestartCase{"short of energy", GameMode::Campaign, true, 4, false}),
    case_names::Labelled<RestartCase>);

TEST_F(MatchOutcomeTest, MainMenuNeedsNoEnergyAndAMissingMenuLeavesTheMatchWorking) {
    Load();
    Start();
    WinMatch();
    Player().Energy = 0;
    ASSERT_TRUE(engine::UiQuery::PressButton("MainMenuButton"));
    RunFrames(3);
    EXPECT_EQ(world().scenes().activeSceneName(), "Gameplay");
    EXPECT_TRUE(std::any_of(log_.Lines().begin(), log_.Lines().end(), [](const auto& l) {
        return l.text == "Scene 'MainMenu' couldn't be loaded because it has no builder";
    }));
    // The failed scene change must not leave the controller in its leaving state, since the match
    // goes on and the next press has to work.
    EXPECT_FALSE(GameManager::Instance->IsLeaving());

    bool menuBuilt = false;
    world().scenes().RegisterBuilder("MainMenu", [&](engine::Scene&) { menuBuilt = true; });
    ASSERT_TRUE(engine::UiQuery::PressButton("MainMenuButton"));
    RunFrames(3);
    EXPECT_TRUE(menuBuilt);
    EXPECT_EQ(world().scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(Player().Energy, 0);
    EXPECT_FALSE(GameManager::Instance);
    // With the controller gone, the match level reads as 0 again.
    EXPECT_EQ(CommonFunction::MatchLevel(), 0);
}

TEST_F(MatchOutcomeTest, AFallenTowerOpensTheDefeatPopupOnceAndALateBossDeathWinsNothing) {
    Load();
    Start();
    EventLog<BossKilledEvent> deaths;
    KillBoss(deaths);
    // The boss is dead, but its victory step is still waiting out its two seconds. The tower falls
    // inside that gap, and the defeat has to stand.
    TheTower()->Attacked(1000000);
    TheTower()->Attacked(1000000);
    EXPECT_TRUE(Shown(PopupType::Lose));
    EXPECT_EQ(std::count(Analytics::Recorder().Calls().begin(), Analytics::Recorder().Calls().end(),
                         "progression Fail 1 map_id"),
              1);
    // Longer than the two-second wait, so a victory step that was still pending would have shown
    // itself.
    RunFor(3);
    EXPECT_TRUE(Shown(PopupType::Lose));
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_EQ(Record(1), nullptr);
    EXPECT_EQ(Player().PlayerLevel, 0);
    EXPECT_EQ(Lose()->RewardRowCount(), 1);
}

TEST_F(MatchOutcomeTest, AnEndlessBossDeathChangesNothing) {
    Load();
    Start(0, 0, GameMode::Endless);
    // Raised by hand without killing a boss. The three seconds that follow outlast the delay of a
    // campaign win, so a late victory would be noticed.
    BossKilledEvent::Trigger();
    RunFor(3);
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_TRUE(Player().LevelInfos.empty());
}

TEST_F(MatchOutcomeTest, TheTutorialWinsAtOnceWithoutStarsOrProgress) {
    Load();
    // The reported length is real time; held still, a slow machine cannot stretch it.
    WallClock::Set(WallClock::Now());
    Start(0, 0, GameMode::Campaign, "TutorialGameplay");
    RunFrames(2);
    // Removes what the start of the match reported, so that the checks below see the lines of the
    // win alone.
    Analytics::Recorder().Clear();
    BossKilledEvent::Trigger();
    // Nothing runs between the event and this check: the tutorial opens the popup directly,
    // without the campaign's two-second delay.
    EXPECT_TRUE(Shown(PopupType::Victory));
    EXPECT_EQ(LitStars(), 0);
    EXPECT_TRUE(Player().LevelInfos.empty());
    EXPECT_TRUE(Called("progression Complete Tutorial score=0"));
    EXPECT_FALSE(Called("progression Complete 1:first_time"));
}

TEST_F(MatchOutcomeTest, ACompletedAdPaysTheMatchGoldTwiceAndASkippedOneChangesNothing) {
    Load();
    Start();
    const auto walkers = [&] {
        std::vector<Monster*> out;
        for (auto* m : ActiveMonsters())
            if (!m->IsBoss()) out.push_back(m);
        return out;
    };
    const int goldBefore = Player().Gold;
    ASSERT_TRUE(RunUntil([&] { return walkers().size() >= 2; }, 12));
    // The loop runs over one finished list, so a kill that changes the active monsters doesn't
    // disturb it.
    for (auto* m : walkers()) Kill(m);
    WinMatch();
    // The walkers' gold and the boss's, credited by the tower at each kill.
    const int earned = IngameGoldUI::Instance->goldEarned;
    ASSERT_GT(earned, 0);
    EXPECT_EQ(Player().Gold, goldBefore + earned);
    // Reads the reward texts afresh on each call, which lets the same helper show the row before
    // and after the ad.
    const auto rows = [&] {
        std::vector<std::string> out;
        for (auto* r :
             Victory()->gameObject()->GetComponentsInChildren<Quarlow::UI::LevelRewardUI>())
            out.push_back(r->rewardText->text);
        return out;
    };
    EXPECT_EQ(rows(), std::vector<std::string>{std::to_string(earned)});

    ASSERT_TRUE(engine::UiQuery::PressButton("AdButton"));
    ads.Skip();
    EXPECT_EQ(Player().Gold, goldBefore + earned);
    // After a skipped ad the button stays, so the player can try again.
    EXPECT_TRUE(Victory()->adButtonObject->activeSelf());

    ASSERT_TRUE(engine::UiQuery::PressButton("AdButton"));
    ads.Finish();
    RunFrames(1);
    // The ad pays the match's gold once more. If the match earned 30, the player ends 60 above the
    // start and the row changes from 30 to 60.
    EXPECT_EQ(Player().Gold, goldBefore + 2 * earned);
    EXPECT_EQ(rows(), std::vector<std::string>{std::to_string(2 * earned)});
    EXPECT_FALSE(Victory()->adButtonObject->activeSelf());
    EXPECT_FALSE(engine::UiQuery::PressButton("AdButton"));
}

TEST_F(MatchOutcomeTest, TheSceneLevelFeedsCharacterCopiesWhileTheControllerLives) {
    Load(Campaign(1), 30, 20);
    Start();
    ASSERT_TRUE(RunUntil([&] { return !ActiveMonsters().empty(); }, 6));
    EXPECT_EQ(CommonFunction::MatchLevel(), 20);
    // Two full tens of the level add health to the authored 100000.
    EXPECT_GT(ActiveMonsters().front()->MaxHealth(), 100000);
    // Destroys the controller's object and leaves the scene in place, so the drop from 20 to 0
    // comes from the controller's end and not from a scene change.
    engine::Destroy(GameManager::Instance->gameObject());
    RunFrames(1);
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_EQ(CommonFunction::MatchLevel(), 0);
}

}  // namespace match_outcome_test
