/*
 * Checks what the player gets after a level or a purchase: reward rows, stars, the level's cleared
 * mark, analytics events and the rewarded-ad callbacks. The fixture loads a row template, builds a
 * popup manager with a victory popup, and gives Win() to set the level and stars and then open
 * that popup. Tests read the outcome from the object tree, the player's level records and the
 * analytics recorder. The content database, the recorder and the ad service are reached through
 * static calls, so state left in them would carry over to later tests; they are reset or
 * uninstalled around use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "progress/SpriteDataManager.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "ui/LevelRewardUI.h"
#include "ui/LosePopup.h"
#include "ui/PopupManager.h"
#include "ui/ResultContent.h"
#include "ui/RewardPopup.h"
#include "ui/UiContent.h"
#include "ui/VictoryPopup.h"
#include "ui/VictoryStar.h"

namespace ui_result_popups_test {

using engine::GameObject;
using engine::content::ContentDatabase;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::LevelInfo;
using Quarlow::TowerDefense::LevelReward;
using namespace Quarlow::UI;

constexpr float FRAME = 1.0f / 50;

// The "authored" sprite is what a row shows until a currency icon replaces it, and one test relies
// on seeing it. rewardText and rewardImage must match the names of the children.
const char* ROW = R"({"components": [{"type": "LevelRewardUI", "rewardText": "Amount",
    "rewardImage": "Icon"}], "children": [{"name": "Icon", "components": [{"type": "Image",
    "sprite": "authored"}]}, {"name": "Amount", "components": [{"type": "Text"}]}]})";

struct ResultPopupsTest : ::testing::Test {
    engine::World world;
    ContentDatabase db;
    GameData* data = nullptr;
    PlayerResources* player = nullptr;
    PopupManager* popups = nullptr;
    VictoryPopup* victory = nullptr;
    std::vector<VictoryStar*> stars;

    void SetUp() override {
        engine::content::RegisterEngineComponents();
        RegisterUiContent();
        RegisterResultContent();
        ASSERT_TRUE(db.LoadFromMemory({{"templates/ui/row.json", ROW}}));
        ContentDatabase::SetCurrent(&db);
        // The recorder outlives a single test, so events from an earlier one would otherwise turn
        // up in Calls().
        Analytics::Recorder().Clear();

        data = GameObject::Create("GameData")->AddComponent<GameData>();
        player = GameObject::Create("Player")->AddComponent<PlayerResources>();
        auto* sprites = GameObject::Create("Sprites")->AddComponent<SpriteDataManager>();
        sprites->gemSprite = "gem";
        sprites->coinSprite = "coin";
        sprites->energySprite = "energy";

        popups = GameObject::Create("Popups")->AddComponent<PopupManager>();
        GameObject* layer = GameObject::Create("Layer", popups->gameObject());
        layer->SetActive(false);
        // Must be set before the first Popup() call, which takes its parent from this field.
        popups->popupObject = layer;
        GameObject* obj = Popup("Victory", PopupType::Victory);
        Popup("NewSkill", PopupType::NewSkill)->AddComponent<BasePopup>();
        victory = obj->AddComponent<VictoryPopup>();
        victory->rewardsTransform = GameObject::Create("Rewards", obj);
        victory->rewardObject.id = "ui/row";
        // Each star goes into the popup's list and the fixture's list in the same order, so
        // stars[i] is the popup's i-th star. It starts unlit, with the black child on and the
        // yellow one off.
        for (int i = 0; i < VictoryPopup::MAX_STARS; ++i) {
            auto* star = GameObject::Create("Star", obj)->AddComponent<VictoryStar>();
            star->blackStar = GameObject::Create("Black", star->gameObject());
            star->yellowStar = GameObject::Create("Yellow", star->gameObject());
            star->yellowStar->SetActive(false);
            victory->victoryStars.emplace_back(star);
            stars.push_back(star);
        }
        world.Frame(FRAME);
    }
    void TearDown() override { ContentDatabase::SetCurrent(nullptr); }

    GameObject* Popup(const char* name, PopupType type) {
        GameObject* obj = GameObject::Create(name, popups->popupObject.Get());
        obj->SetActive(false);
        popups->popupList.push_back({type, obj, true});
        return obj;
    }
    // Takes the parent as an argument because the victory and reward popups fill separate lists
    // from the same template.
    static std::vector<std::string> Rows(const GameObject* parent) {
        std::vector<std::string> out;
        for (auto* row : parent->GetComponentsInChildren<LevelRewardUI>(true))
            out.push_back(row->rewardImage->sprite + " " + row->rewardText->text);
        return out;
    }
    // The level and star count are set before the popup opens, so that showing it works with the
    // new values. The parameter hides the fixture's stars vector inside this method.
    void Win(int levelId, int stars) {
        data->CurrentLevelId = levelId;
        victory->SetStar(stars);
        popups->OpenPopupEnum(PopupType::Victory, true);
    }
    // Returns a live reference, so a later Clear() or event changes what an earlier caller sees.
    const std::deque<std::string>& Calls() const { return Analytics::Recorder().Calls(); }
};

TEST_F(ResultPopupsTest, RowsFollowTheListAndEveryFillReplacesTheLast) {
    victory->Initialization({LevelReward(ItemType::gold, 120), LevelReward(ItemType::gem, 3),
                             LevelReward(ItemType::energy, 5)});
    EXPECT_EQ(Rows(victory->rewardsTransform.Get()),
              (std::vector<std::string>{"coin 120", "gem 3", "energy 5"}));
    victory->Initialization({LevelReward(ItemType::gold, 240)});
    // Read with no frame in between: the three old rows must be gone from the list at once. The
    // raw child count is checked only after a frame, when just the new row may remain.
    EXPECT_EQ(Rows(victory->rewardsTransform.Get()), std::vector<std::string>{"coin 240"});
    world.Frame(FRAME);
    EXPECT_EQ(victory->rewardsTransform->children().size(), 1u);
    victory->Initialization({});
    EXPECT_TRUE(Rows(victory->rewardsTransform.Get()).empty());
}

TEST_F(ResultPopupsTest, ARowWithoutTheSpriteTableKeepsItsAuthoredIcon) {
    // With the sprite table gone, a fill must still write the amount and leave the icon alone,
    // giving "authored 7" rather than "gem 7".
    engine::Destroy(SpriteDataManager::Instance->gameObject());
    victory->Initialization({LevelReward(ItemType::gem, 7)});
    EXPECT_EQ(Rows(victory->rewardsTransform.Get()), std::vector<std::string>{"authored 7"});
}

TEST_F(ResultPopupsTest, StarsLightInListOrderUpToTheCount) {
    // Runs from 0 to MAX_STARS inclusive, so both none lit and all lit are covered. With a count
    // of 1, only stars[0] shows yellow and the others stay black. No level record exists here, so
    // showing the popup must also cope with level 7 being absent from LevelInfos.
    for (int count = 0; count <= VictoryPopup::MAX_STARS; ++count) {
        SCOPED_TRACE(count);
        Win(7, count);
        for (int i = 0; i < VictoryPopup::MAX_STARS; ++i) {
            EXPECT_EQ(stars[i]->yellowStar->activeSelf(), i < count);
            EXPECT_EQ(stars[i]->blackStar->activeSelf(), i >= count);
        }
        popups->CloseAllPopup();
    }
}

TEST_F(ResultPopupsTest, TheFirstShowMarksTheLevelClearedAndLaterShowsReportAWin) {
    // Level 7 is placed second, so the record has to be found by its id and not by position; the
    // record for level 3 must stay uncleared.
    player->LevelInfos.push_back({nullptr, 3, true, false, false, false});
    player->LevelInfos.push_back({nullptr, 7, true, false, false, true});
    Win(7, 2);
    EXPECT_TRUE(player->LevelInfos[1].IsCleared);
    EXPECT_FALSE(player->LevelInfos[0].IsCleared);
    EXPECT_EQ(Calls(), std::deque<std::string>{"progression Complete 7:first_time"});

    // The popup is closed so that the next Win() is a new show, and the recorder is emptied so
    // that only the second event is compared. IsCleared is now set, which turns "first_time" into
    // "win".
    popups->CloseAllPopup();
    Analytics::Recorder().Clear();
    Win(7, 1);
    EXPECT_EQ(Calls(), std::deque<std::string>{"progression Complete 7 win"});
    const LevelInfo& record = player->LevelInfos[1];
    EXPECT_TRUE(record.IsCleared && record.IsClearFast && !record.IsClearFullHP);
}

TEST_F(ResultPopupsTest, EndlessShowsNoStarsAndSendsNoLevelEvent) {
    player->LevelInfos.push_back({nullptr, 7, true, false, false, false});
    // Set before Win(), since the mode has to be known when the popup is shown. Three stars are
    // asked for and an uncleared record for level 7 exists, so only the mode can hold back the
    // stars, the event and the cleared mark.
    data->SelectedMode = GameMode::Endless;
    Win(7, 3);
    for (VictoryStar* star : stars) EXPECT_FALSE(star->IsLit());
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(player->LevelInfos[0].IsCleared);
}

TEST_F(ResultPopupsTest, HidingTheAdButtonClosesTheRowAtOnce) {
    GameObject* row = GameObject::Create("Buttons", victory->gameObject());
    auto* layout = row->AddComponent<engine::LayoutGroup>();
    layout->spacing = 10;
    std::vector<engine::RectTransform*> rects;
    for (const char* name : {"AdButton", "NextLevelButton"}) {
        auto* rect = GameObject::Create(name, row)->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {200, 80};
        rects.push_back(rect);
    }
    layout->Arrange();
    // The first button is 200 wide and the spacing is 10, so the second starts at 0 + 200 + 10 =
    // 210.
    ASSERT_EQ(rects[1]->anchoredPosition.x, 210);
    victory->adButtonObject = rects[0]->gameObject();
    // Neither a frame nor an Arrange() call follows, so DisableAdButton has to lay out the row
    // itself. With the first button hidden, the second moves from 210 to 0.
    victory->DisableAdButton();
    EXPECT_FALSE(rects[0]->gameObject()->activeSelf());
    EXPECT_EQ(rects[1]->anchoredPosition.x, 0);
}

// The main menu's currency display, as the reward popup sees it.
struct MenuDisplay : Quarlow::TowerDefense::EnergyDisplay, engine::Behaviour {
    int refreshed = 0;
    // Only redraws are counted; the countdown calls are accepted and ignored.
    void RefreshResources() override { ++refreshed; }
    void ShowEnergyCountdown(float) override {}
    void HideEnergyCountdown() override {}
};

TEST_F(ResultPopupsTest, TheRewardPopupListsThePurchaseAndRedrawsTheMenu) {
    GameObject* obj = Popup("ItemGained", PopupType::ItemGained);
    auto* reward = obj->AddComponent<RewardPopup>();
    reward->levelReward.id = "ui/row";
    reward->rewardTransform = GameObject::Create("Rewards", obj);
    auto* menu = GameObject::Create("Menu")->AddComponent<MenuDisplay>();
    // Connected before the popup opens, because the redraw happens during that call. The count
    // must be exactly 1: one purchase, one redraw.
    data->mainMenuDisplay = menu;

    popups->OpenRewardPopup({LevelReward(ItemType::energy, 10)});
    EXPECT_TRUE(popups->IsPopupShown(PopupType::ItemGained));
    EXPECT_EQ(Rows(reward->rewardTransform.Get()), std::vector<std::string>{"energy 10"});
    EXPECT_EQ(menu->refreshed, 1);
    // The victory popup is no reward popup: it never receives a purchase.
    EXPECT_TRUE(Rows(victory->rewardsTransform.Get()).empty());
}

TEST(RewardedAdsTest, TheDesktopDefaultHasNoAdAndSaysSoOnce) {
    engine::LogCapture log;
    bool rewarded = false, closed = false;
    ASSERT_FALSE(RewardedAds::Current().IsReady());
    // The flags are checked straight after the call, so the default service must report closing
    // before Show returns. A player without an ad gets no reward but is not left waiting either.
    RewardedAds::Current().Show([&] { rewarded = true; }, [&] { closed = true; });
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(closed);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(RewardedAdsTest, TheScriptedServiceRewardsOnlyTheLatestRequest) {
    ScriptedRewardedAds ads;
    RewardedAds::Install(&ads);
    int first = 0, second = 0;
    // Both requests pass an empty close callback, which the service has to tolerate. The second
    // replaces the first, whose reward is dropped for good; the second Finish() finds nothing
    // pending, so the count stays at 1 rather than 2.
    RewardedAds::Current().Show([&] { ++first; }, {});
    RewardedAds::Current().Show([&] { ++second; }, {});
    ads.Finish();
    ads.Finish();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The service is a local variable, so it must be uninstalled before it goes out of scope.
    // Passing null brings back the default, which has no ad ready. The checks above are non-fatal,
    // so a failed one still reaches this line.
    RewardedAds::Install(nullptr);
    EXPECT_FALSE(RewardedAds::Current().IsReady());
}

}  // namespace ui_result_popups_test
