// Keys and a controller on the shipped main menu: the focus walks the menu's buttons, the level
// popup keeps it inside, Choose presses what it stands on and Back closes the popup.

#include <gtest/gtest.h>

#include <string>

#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/input/FocusNavigator.h"
#include "engine/ui/Widgets.h"
#include "scenario/GameplayFixture.h"
#include "ui/CampaignPopup.h"
#include "ui/MainMenuUIManager.h"
#include "ui/PopupManager.h"
#include "ui/WaveClearPopup.h"

namespace {

using engine::FocusNavigator;
using engine::NavDirection;
using gameplay_fixture::GameplayFixture;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

class MenuFocusTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
        // A returning player: the new player's guided visit puts its own buttons first.
        PlayerResources::Instance->IsNewGame = false;
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
        ASSERT_TRUE(Quarlow::UI::MainMenuUIManager::Instance);
    }
    // The focused button as "Parent/Name", empty when none.
    static std::string Named(engine::Button* b) {
        if (!b) return "";
        engine::GameObject* o = b->gameObject();
        return (o->parent() ? o->parent()->name() + "/" : "") + o->name();
    }
    std::string Move(NavDirection d) {
        return Named(nav_.Move(FocusNavigator::WidgetsInDrawOrder(world()), d));
    }
    std::string Choose() {
        const std::string pressed = Named(nav_.Choose(FocusNavigator::WidgetsInDrawOrder(world())));
        RunFrames(1);
        return pressed;
    }
    std::string Focused() {
        return Named(nav_.Follow(FocusNavigator::WidgetsInDrawOrder(world())));
    }
    static bool CampaignShown() {
        return PopupManager::Instance->IsPopupShown(PopupType::SelectCampaign);
    }

    FocusNavigator nav_;
};

TEST_F(MenuFocusTest, ArrowsAndEnterOpenTheLevelsAndBackClosesThem) {
    // The first arrow puts the focus on the campaign card; the next reaches its play button,
    // and the tab bar lies further down.
    EXPECT_EQ(Move(NavDirection::Down), "Modes/Campaign");
    EXPECT_EQ(Move(NavDirection::Right), "Modes/Endless");
    EXPECT_EQ(Move(NavDirection::Left), "Modes/Campaign");
    EXPECT_EQ(Move(NavDirection::Down), "Campaign/PlayButton");
    EXPECT_EQ(Move(NavDirection::Down), "TabBar/BattleTab");
    EXPECT_EQ(Move(NavDirection::Up), "Campaign/PlayButton");
    EXPECT_EQ(Choose(), "Campaign/PlayButton");
    ASSERT_TRUE(CampaignShown());

    // The popup takes the focus onto its first level; the menu under it cannot be reached.
    EXPECT_EQ(Focused(), "Levels/Level1");
    EXPECT_EQ(Move(NavDirection::Right), "Levels/Level2");
    EXPECT_EQ(Move(NavDirection::Down), "Levels/Level7");
    EXPECT_EQ(Move(NavDirection::Down), "Body/Next");
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(Move(NavDirection::Right).rfind("TabBar/", 0), 0u) << "left the popup";
    // Rightward the popup ends at its close button, top right.
    EXPECT_EQ(Focused(), "Body/Close");

    // Enter on the stage arrow pages to stage 2.
    auto* campaign = world().FindObjectOfType<Quarlow::UI::CampaignPopup>(true);
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(Move(NavDirection::Left), "Levels/Level5");
    EXPECT_EQ(Move(NavDirection::Down), "Levels/Level10");
    EXPECT_EQ(Move(NavDirection::Left), "Levels/Level9");
    EXPECT_EQ(Move(NavDirection::Left), "Levels/Level8");
    EXPECT_EQ(Move(NavDirection::Down), "Body/Next");
    EXPECT_EQ(Choose(), "Body/Next");
    EXPECT_EQ(campaign->currentSelectedStage, 1);

    // Back presses the popup's close button; the menu takes the focus again.
    const engine::Button* back = FocusNavigator::Back(FocusNavigator::WidgetsInDrawOrder(world()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->gameObject()->name(), "Close");
    RunFrames(1);
    EXPECT_FALSE(CampaignShown());
    EXPECT_EQ(Focused(), "Modes/Campaign");
    // With nothing open, Back has nothing to close.
    EXPECT_EQ(FocusNavigator::Back(FocusNavigator::WidgetsInDrawOrder(world())), nullptr);
}

TEST_F(MenuFocusTest, EnterOnALevelPlaysItFromTheMenu) {
    const int energy = PlayerResources::Instance->Energy;
    Move(NavDirection::Down);
    Move(NavDirection::Down);
    ASSERT_EQ(Choose(), "Campaign/PlayButton");
    ASSERT_EQ(Focused(), "Levels/Level1");
    // Choose on the level selects it; right of the grid lies the popup's play button.
    EXPECT_EQ(Choose(), "Levels/Level1");
    for (int i = 0; i < 5; ++i) Move(NavDirection::Right);
    ASSERT_EQ(Focused(), "Info/PlayButton");
    EXPECT_EQ(Choose(), "Info/PlayButton");
    RunFrames(3);
    EXPECT_EQ(world().scenes().activeSceneName(), "Gameplay");
    EXPECT_EQ(PlayerResources::Instance->Energy,
              energy - Quarlow::TowerDefense::GameData::Instance->IngameData->ENERGY_PER_CAMPAIGN);
}

// In a match the level-up choice takes the d-pad: its backdrop keeps the focus on its three
// offers, and Choose takes one and lets the fight go on.
TEST_F(MenuFocusTest, TheLevelUpChoiceTakesTheFocusAndAPick) {
    StartMatch();
    auto* tower = world().FindObjectOfType<Quarlow::TowerDefense::Tower>(true);
    ASSERT_NE(tower, nullptr);
    const int level = tower->CurrentLevel();
    tower->currentEXP =
        static_cast<float>(Quarlow::TowerDefense::CommonFunction::GetRequiredEXP(level)) - 1;
    Quarlow::TowerDefense::Monster* prey = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto* m : ActiveMonsters())
                if (!m->isDead) prey = m;
            return prey != nullptr;
        },
        30));
    Kill(prey);
    ASSERT_TRUE(
        RunUntil([] { return PopupManager::Instance->IsPopupShown(PopupType::WaveClear); }, 2));

    const std::string first = Quarlow::UI::WaveClearPopup::ButtonName(0);
    const std::string second = Quarlow::UI::WaveClearPopup::ButtonName(1);
    auto leaf = [](const std::string& named) { return named.substr(named.find('/') + 1); };
    EXPECT_EQ(leaf(Move(NavDirection::Down)), first);
    EXPECT_EQ(leaf(Move(NavDirection::Right)), second);
    // Nothing of the HUD under the choice (speed, hero skill, settings) takes the focus.
    for (NavDirection d : {NavDirection::Up, NavDirection::Right, NavDirection::Right,
                           NavDirection::Down, NavDirection::Left, NavDirection::Left})
        EXPECT_EQ(leaf(Move(d)).rfind("SkillButton", 0), 0u);
    for (int i = 0; i < 3 && leaf(Focused()) != first; ++i) Move(NavDirection::Left);
    EXPECT_EQ(leaf(Choose()), first);
    EXPECT_FALSE(PopupManager::Instance->IsPopupShown(PopupType::WaveClear));
    EXPECT_EQ(tower->CurrentLevel(), level + 1);
}

}  // namespace
