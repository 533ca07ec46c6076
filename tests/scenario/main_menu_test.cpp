// The main menu on the shipped scene: currencies and the energy timer, the mode choice and the
// endless lock, the level selection's locks, stars and paging, and starting a match from it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "battle/Tower.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StageData.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "match/LevelData.h"
#include "match/MonsterSpawner.h"
#include "scenario/GameplayFixture.h"
#include "services/Analytics.h"
#include "support/MenuPath.h"
#include "ui/CampaignLevelItem.h"
#include "ui/CampaignPopup.h"
#include "ui/CampaignStarItem.h"
#include "ui/EndlessModeLockedPopup.h"
#include "ui/MainMenuTab.h"
#include "ui/MainMenuUIManager.h"
#include "ui/ModeSelect.h"
#include "ui/PopupManager.h"
#include "ui/UiPlacement.h"

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::LevelInfo;
using namespace Quarlow::UI;

// The set-up loads the content and makes the game-wide state but does not open the menu. Tests can
// thus prepare `Player()` first and see what the menu makes of it on entry.
class MainMenuTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // A fatal failure in `SetUp` makes GoogleTest skip the test body, so the tests can rely on
        // the content and the singletons.
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
    }

    // Enters the menu with the player as `setUp` leaves them.
    void EnterMenu() {
        // An `ASSERT` inside a helper leaves only the helper, and the calling test goes on. The
        // single frame lets the new scene step once before the tests look at it.
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
        ASSERT_NE(Menu(), nullptr);
    }

    // These accessors follow the singletons without a check. `Player()` and `Data()` can be used
    // once the set-up is done, but `Popups()` needs the menu scene to be open.
    static PlayerResources& Player() { return *PlayerResources::Instance; }
    static GameData& Data() { return *GameData::Instance; }
    static MainMenuUIManager* Menu() { return MainMenuUIManager::Instance.Get(); }
    static PopupManager& Popups() { return *PopupManager::Instance; }
    // The popup is looked for among inactive objects as well, so it is found while it is closed.
    CampaignPopup* Campaign() const { return world().FindObjectOfType<CampaignPopup>(true); }
    engine::GameObject* Find(const std::string& path) const {
        return menu_path::Find(world(), path);
    }
    std::string TextOf(const std::string& path) const { return menu_path::TextOf(world(), path); }
    bool Press(const std::string& path) const { return menu_path::Press(world(), path); }
    // `i` is the position on the shown page, counted from 0, and not a level id. The same slot
    // stands for another level once the stage changes.
    CampaignLevelItem* Slot(int i) const {
        return Campaign()->campaignLevelItems[static_cast<std::size_t>(i)].Get();
    }
    // Adds a record of a cleared level, with the two extra conditions as given. It appends without
    // looking for an older record, so calling it twice for one id leaves two. `levelId` is counted
    // from 1.
    static void Won(int levelId, bool fullHp, bool fast) {
        LevelInfo record;
        record.LevelId = levelId;
        record.IsUnlocked = record.IsCleared = true;
        record.IsClearFullHP = fullHp;
        record.IsClearFast = fast;
        Player().LevelInfos.push_back(record);
    }
    // The mode is set directly, because the campaign's play button is hidden while endless is
    // selected. The frame after the press comes before the popup is expected to be shown.
    void OpenCampaign() {
        Data().SelectedMode = GameMode::Campaign;
        ASSERT_TRUE(Press("Pages/Battle/Modes/Campaign/PlayButton"));
        RunFrames(1);
        ASSERT_TRUE(Popups().IsPopupShown(PopupType::SelectCampaign));
    }
};

TEST_F(MainMenuTest, ShowsTheCurrenciesAndTheEnergyRefill) {
    Player().Gold = 1234;
    Player().Gem = 56;
    Player().Energy = 3;
    EnterMenu();
    EXPECT_EQ(TextOf("TopBar/Gold/Text"), "1234");
    EXPECT_EQ(TextOf("TopBar/Gem/Text"), "56");
    // The maximum comes from the loaded data, so this check survives a change of the tuning.
    EXPECT_EQ(TextOf("TopBar/Energy/Text"), "3/" + std::to_string(Data().IngameData->MAX_ENERGY));
    // The game data's refill drives the timer every frame while energy is short.
    EXPECT_TRUE(Find("TopBar/EnergyTimer")->activeSelf());
    // 65.4 seconds is cut to 65, which is one minute and five seconds. No frame may run before the
    // text is read, since the refill would write its own time over it.
    Menu()->UpdateEnergyTimer(65.4f);
    EXPECT_EQ(TextOf("TopBar/EnergyTimer/Text"), "01m 05s");
    // The timer is hidden by the menu's frame step and not by the assignment, hence the frame
    // before the check.
    Player().Energy = Data().IngameData->MAX_ENERGY;
    RunFrames(1);
    EXPECT_FALSE(Find("TopBar/EnergyTimer")->activeSelf());
}

// `EnergyTimerText` is static, so its text can be checked without a world or a menu.
TEST(MainMenuTimerText, MinutesAndSecondsWithLeadingZeros) {
    // Fractions are dropped, not rounded: 9.99 gives `09s`, where rounding would give `10s`. 600
    // shows that the minutes can take two digits.
    const std::pair<float, const char*> cases[] = {{75.5f, "01m 15s"},
                                                   {65.4f, "01m 05s"},
                                                   {9.99f, "00m 09s"},
                                                   {600, "10m 00s"},
                                                   {0, "00m 00s"}};
    for (const auto& [left, text] : cases)
        EXPECT_EQ(MainMenuUIManager::EnergyTimerText(left), text);
}

TEST_F(MainMenuTest, TabsShowOnePageAtATime) {
    EnterMenu();
    EXPECT_TRUE(Find("Pages/Battle")->activeSelf());
    ASSERT_TRUE(Press("TabBar/ShopTab"));
    EXPECT_TRUE(Find("Pages/Shop")->activeSelf());
    EXPECT_FALSE(Find("Pages/Battle")->activeSelf());
    EXPECT_TRUE(Find("TabBar/ShopTab/Active")->activeSelf());
    EXPECT_FALSE(Find("TabBar/BattleTab/Active")->activeSelf());
    // The shop page is built when shown: one row per currency of the catalogue.
    ASSERT_NE(Find("Pages/Shop/Panel/Rows"), nullptr);
    EXPECT_EQ(Find("Pages/Shop/Panel/Rows")->transform().childCount(), 3);
}

// The menu's tower stands only with the battle page, which leaves it room: left of the campaign
// panel, whole on the screen, shrunk where a larger interface brings the panel closer, gone where
// too little room is left. The other pages lie over it, bar its flag at the larger scales.
TEST_F(MainMenuTest, TheTowerStandsClearOfThePanelsAndOnlyWithTheBattlePage) {
    EnterMenu();
    // A fixed screen size makes the measurements repeatable, as the room beside the panel depends
    // on it.
    world().System<engine::Screen>().SetSize(1280, 720);
    MainMenuUIManager& menu = *Menu();
    ASSERT_NE(menu.skeletonAnimation, nullptr);
    engine::GameObject* tower = menu.skeletonAnimation->gameObject();
    const engine::GameObject* panel = Find("Pages/Battle/Modes/Campaign");
    ASSERT_NE(panel, nullptr);
    // Each round opens the battle page and ends on the upgrades page, so the next one also shows
    // that the tower can come back after having been hidden.
    for (int scale : {100, 125, 150}) {
        SCOPED_TRACE(std::to_string(scale) + "%");
        Player().InterfaceScale = scale;
        // The tab is pressed again after the scale has changed, and two frames pass before
        // anything is measured.
        ASSERT_TRUE(Press("TabBar/BattleTab"));
        RunFrames(2);
        // Only the plain scale demands a visible tower at full size. At 125 and 150 percent it may
        // be gone, and the measurements below are then skipped.
        if (scale == 100) {
            ASSERT_TRUE(tower->activeInHierarchy()) << "no room at the plain scale";
            EXPECT_FLOAT_EQ(tower->transform().localScale().x, 1);
        }
        if (tower->activeInHierarchy()) {
            // The reaches are given for a tower of scale 1, so they are multiplied by its real
            // scale. At a size of 0.5, a reach of 2 ends 1 unit from the tower's position.
            const float size = tower->transform().lossyScale().x;
            const engine::Vec3 at = tower->transform().position();
            // The tower stands in world units and the panel in canvas units. Both edges are
            // converted to the panel's canvas before they are compared.
            const auto right =
                WorldToCanvasPoint({at.x + menu.towerReachRight * size, at.y, 0}, panel);
            const auto left =
                WorldToCanvasPoint({at.x - menu.towerReachLeft * size, at.y, 0}, panel);
            // The conversion can come back without a point, so both results are tested before they
            // are read.
            ASSERT_TRUE(right && left);
            // The right edge must lie strictly left of the panel, and the left edge must not pass
            // the canvas's left border at 0.
            EXPECT_LT(right->x, panel->GetComponent<engine::RectTransform>()->rect().x);
            EXPECT_GE(left->x, 0);
            EXPECT_GE(size, menu.towerMinScale);
        }
        ASSERT_TRUE(Press("TabBar/UpgradesTab"));
        RunFrames(2);
        EXPECT_FALSE(tower->activeInHierarchy()) << "the tower stands behind the upgrades";
    }
}

// One case says how far the player has come and what entering the menu should do with it: whether
// endless is unlocked and whether the notice appears.
struct EndlessCase {
    const char* name;
    int highestLevelId;
    bool unlockedOnEntry;
    bool noticeOnEntry;
};

void PrintTo(const EndlessCase& c, std::ostream* os) {
    *os << c.name;
}

class MainMenuEndlessTest : public MainMenuTest,
                            public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(MainMenuEndlessTest, TheEndlessTabOpensAboveLevelTen) {
    const EndlessCase& c = GetParam();
    // This is set before the menu opens, because the unlock is expected to have been settled on
    // entry.
    Player().HighestLevelId = c.highestLevelId;
    EnterMenu();
    EXPECT_EQ(Player().IsUnlockEndless, c.unlockedOnEntry);
    EXPECT_EQ(Find("Popups/EndlessMode")->activeSelf(), c.noticeOnEntry);
    // Waiting until the notice is gone also matters for the locked case: the notice seen after the
    // press must then come from the press.
    RunFor(EndlessModeLockedPopup::SHOW_SECONDS + 0.5f);
    EXPECT_FALSE(Find("Popups/EndlessMode")->activeSelf()) << "the notice hides itself";

    ASSERT_TRUE(Press("Pages/Battle/Modes/Endless"));
    if (c.unlockedOnEntry) {
        EXPECT_EQ(Data().SelectedMode, GameMode::Endless);
        EXPECT_TRUE(Find("Pages/Battle/Modes/Endless/PlayButton")->activeSelf());
        EXPECT_FALSE(Find("Pages/Battle/Modes/Campaign/PlayButton")->activeSelf());
    } else {
        // A press on the locked mode leaves the campaign selected and brings up the notice with
        // its locked text.
        EXPECT_EQ(Data().SelectedMode, GameMode::Campaign);
        EXPECT_TRUE(Find("Popups/EndlessMode")->activeSelf());
        EXPECT_EQ(TextOf("Popups/EndlessMode/Lock"), "Locked");
        EXPECT_EQ(TextOf("Popups/EndlessMode/Req"), "You need to reach level 10");
    }
}

// The two cases lie on either side of the border: 10 is still locked, 11 is open.
INSTANTIATE_TEST_SUITE_P(Levels, MainMenuEndlessTest,
                         ::testing::Values(EndlessCase{"Level10", 10, false, false},
                                           EndlessCase{"Level11", 11, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TheUnlockNoticeComesOnceOnly) {
    Player().HighestLevelId = 11;
    EnterMenu();
    EXPECT_TRUE(Find("Popups/EndlessMode")->activeSelf());
    EXPECT_EQ(TextOf("Popups/EndlessMode/Lock"), "Unlocked");
    EXPECT_EQ(TextOf("Popups/EndlessMode/Req"), "You reached level 10");
    RunFor(EndlessModeLockedPopup::SHOW_SECONDS + 0.5f);
    // The menu is entered again with the same player, who already has the unlock from the first
    // visit. Level 11 alone must not bring the notice back.
    EnterMenu();
    EXPECT_FALSE(Find("Popups/EndlessMode")->activeSelf());
}

TEST_F(MainMenuTest, LevelButtonsDeriveLocksFromTheLevelBeforeAndCountStars) {
    // Only level 1 gets a record. The state of the second and third slots must therefore be worked
    // out from the level before them.
    Won(1, true, false);
    EnterMenu();
    OpenCampaign();
    EXPECT_EQ(TextOf("Popups/Layer/SelectCampaign/Body/StageText"), "Stage 1: Greenwood Border");
    EXPECT_TRUE(Slot(0)->isUnlocked);
    // One star for the win and one for the full health. The fast win was not given, so the third
    // stays dark.
    EXPECT_EQ(Slot(0)->LitStars(), 2);
    EXPECT_TRUE(Slot(1)->isUnlocked) << "level 1 is cleared";
    EXPECT_FALSE(Slot(2)->isUnlocked);
    EXPECT_TRUE(Find("Popups/Layer/SelectCampaign/Body/Levels/Level3/Lock")->activeSelf());
    // The first slot is selected with its three conditions.
    EXPECT_EQ(Campaign()->currentSelected.Get(), Slot(0));
    EXPECT_EQ(TextOf("Popups/Layer/SelectCampaign/Body/Info/LevelText"), "Level 1:");
    // The same three conditions in the order they are shown: won, full health, fast.
    const bool lit[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        auto* condition = Campaign()->campaignStarItems[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(condition->campaignStar->IsLit(), lit[i]) << i;
    }
    EXPECT_EQ(TextOf("Popups/Layer/SelectCampaign/Body/Info/Condition3/Text"), "Win fast");
    // A locked slot ignores its button.
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Levels/Level3"));
    EXPECT_EQ(Campaign()->currentSelected.Get(), Slot(0));
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Levels/Level2"));
    EXPECT_EQ(Campaign()->currentSelected.Get(), Slot(1));
    // `SelectedLevel` counts from 0 within the stage, so the button `Level2` gives 1.
    EXPECT_EQ(Data().SelectedLevel, 1);
}

TEST_F(MainMenuTest, StagesPageAndTheFirstSlotOfAStageFollowsThePreviousStage) {
    EnterMenu();
    OpenCampaign();
    // Both buttons are looked up once and read again after paging. This works because they are
    // switched on and off and not built anew.
    auto* previous = Find("Popups/Layer/SelectCampaign/Body/Previous");
    auto* next = Find("Popups/Layer/SelectCampaign/Body/Next");
    EXPECT_FALSE(previous->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Next"));
    EXPECT_EQ(Data().SelectedStage, 1);
    EXPECT_TRUE(previous->activeSelf());
    EXPECT_FALSE(Slot(0)->isUnlocked) << "stage 1's last level is not cleared";
    // Stage 2 opens when stage 1's last level is cleared; with no record of its own.
    const auto& stage1 = Data().Stage->StageInfos[0].LevelsInStage;
    // The record is added while the popup is open on stage 2. Going back and forth makes the slots
    // work out their locks again.
    Won(stage1.back().LevelId, false, false);
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Previous"));
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Next"));
    EXPECT_TRUE(Slot(0)->isUnlocked);
    const int stages = static_cast<int>(Data().Stage->StageInfos.size());
    // The loop makes `stages + 1` calls, starting from the second stage, so it runs past the end
    // for any number of stages. With three stages it makes four calls from index 1 and must stop
    // at index 2.
    for (int i = 1; i < stages + 2; ++i) Campaign()->DisplayNextStage();
    EXPECT_EQ(Campaign()->currentSelectedStage, stages - 1)
        << "the last stage is as far as it goes";
    EXPECT_FALSE(next->activeSelf());
}

TEST_F(MainMenuTest, PlayingALevelSpendsItsEnergyAndLoadsTheMatch) {
    Player().Energy = 10;
    EnterMenu();
    OpenCampaign();
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Info/PlayButton"));
    // The energy is gone as soon as the button is pressed, before the match scene has loaded.
    EXPECT_EQ(Player().Energy, 10 - Data().IngameData->ENERGY_PER_CAMPAIGN);
    EXPECT_TRUE(Find("Loading")->activeSelf());
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::SelectCampaign));
    // The scene changes while frames run, so its name is read only after some have passed.
    RunFrames(3);
    EXPECT_EQ(world().scenes().activeSceneName(), "Gameplay");
    EXPECT_EQ(Data().SelectedStage, 0);
    EXPECT_EQ(Data().SelectedLevel, 0);
}

TEST_F(MainMenuTest, ShortEnergyOrALockedLevelSpendsNothing) {
    // One point below the cost is the largest amount that must still be refused.
    Player().Energy = Data().IngameData->ENERGY_PER_CAMPAIGN - 1;
    EnterMenu();
    OpenCampaign();
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Info/PlayButton"));
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::OutOfStuff));
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::SelectCampaign));
    EXPECT_EQ(Player().Energy, Data().IngameData->ENERGY_PER_CAMPAIGN - 1);

    // After a stage switch the selection stands on a slot that is locked: the play button holds.
    Player().Energy = 10;
    OpenCampaign();
    Campaign()->DisplayNextStage();
    EXPECT_FALSE(Campaign()->currentSelected->isUnlocked);
    // The popup's method is called directly, so the refusal has to come from its own check and not
    // from a button that cannot be pressed.
    Campaign()->PlaySelectedLevel();
    EXPECT_EQ(Player().Energy, 10);
    // The same three frames are enough to load a match in the test of a paid start, so still being
    // in the menu means that no load was begun.
    RunFrames(3);
    EXPECT_EQ(world().scenes().activeSceneName(), "MainMenu");
}

TEST_F(MainMenuTest, EndlessPlayTakesItsEnergyAndCountsTheSession) {
    Player().HighestLevelId = 11;
    Player().Energy = 10;
    EnterMenu();
    // The mode has to be chosen first, since its play button shows only while the mode is
    // selected.
    ASSERT_TRUE(Press("Pages/Battle/Modes/Endless"));
    ASSERT_TRUE(Press("Pages/Battle/Modes/Endless/PlayButton"));
    EXPECT_EQ(Player().Energy, 10 - Data().IngameData->ENERGY_PER_ENDLESS);
    // The count is raised by the press itself, together with the payment, before the match scene
    // is there.
    EXPECT_EQ(Player().EndlessSession, 1);
    RunFrames(3);
    EXPECT_EQ(world().scenes().activeSceneName(), "Gameplay");
}

// Back from a match: the Menu button of the victory or defeat popup lands in the menu, which shows
// the gold the match paid and, after a win, the level's stars.
struct ResultCase {
    const char* name;
    bool win;
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class MainMenuReturnTest : public MainMenuTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MainMenuReturnTest, TheResultPopupsMenuButtonShowsTheMatchsGoldAndStars) {
    const ResultCase& c = GetParam();
    Player().Energy = 10;
    EnterMenu();
    OpenCampaign();
    ASSERT_TRUE(Press("Popups/Layer/SelectCampaign/Body/Info/PlayButton"));
    ASSERT_TRUE(RunUntil([&] { return world().scenes().activeSceneName() == "Gameplay"; }, 2));
    // The flag is set for the length of the match and taken back before the return to the menu.
    skipWaveClear = true;
    const auto result = c.win ? PopupType::Victory : PopupType::Lose;
    if (c.win) {
        // The popup opens with the first slot selected, so the match being played is stage 0,
        // level 0. Its boss is read from that same entry.
        const auto* level = Data().Stage->StageInfos[0].LevelsInStage[0].Level;
        ASSERT_TRUE(level && level->BossData.MonsterObjectData);
        const int bossId = level->BossData.MonsterObjectData->MonsterId;
        // The log is created before the wait so that the boss event falls within its lifetime.
        gameplay_fixture::EventLog<BossEncounterUIEvent> bosses;
        ASSERT_TRUE(RunUntil([&] { return bosses.size() > 0; }, 400));
        // One more frame runs after the event before the boss is looked for among the active
        // monsters.
        RunFrames(1);
        ASSERT_NE(GroupOf(bossId), nullptr);
        ASSERT_FALSE(ActiveMonstersOf(GroupOf(bossId)).empty());
        Kill(ActiveMonstersOf(GroupOf(bossId)).front());
    } else {
        // Long enough for the tower to have shot a few monsters and earned their gold.
        RunFor(40);
        auto* tower = world().FindObjectOfType<Quarlow::TowerDefense::Tower>();
        ASSERT_NE(tower, nullptr);
        // Ten times the full health is far more than the tower can have left, so one call ends the
        // match in defeat.
        tower->Attacked(tower->towerStats.MaxHealth * 10);
    }
    ASSERT_TRUE(RunUntil([&] { return Popups().IsPopupShown(result); }, 10));
    skipWaveClear = false;
    // The button is found by name alone, so the same line serves the victory and the defeat popup.
    ASSERT_TRUE(engine::UiQuery::PressButton("MainMenuButton"));
    ASSERT_TRUE(RunUntil([&] { return world().scenes().activeSceneName() == "MainMenu"; }, 3));
    RunFrames(2);
    // Both results must pay. For a defeat the gold comes from the monsters shot during the 40
    // seconds, which is why the tower is not felled at once.
    EXPECT_GT(Player().Gold, 0);
    EXPECT_EQ(TextOf("TopBar/Gold/Text"), std::to_string(Player().Gold));
    OpenCampaign();
    // Comparing with `c.win` checks both directions: a win must light at least one star, and a
    // defeat must light none.
    EXPECT_EQ(Slot(0)->LitStars() > 0, c.win);
    EXPECT_EQ(Slot(1)->isUnlocked, c.win) << "a win opens the next level";
}

INSTANTIATE_TEST_SUITE_P(Results, MainMenuReturnTest,
                         ::testing::Values(ResultCase{"Victory", true},
                                           ResultCase{"Defeat", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
