// The shop page, the out-of-stuff popup and the rewarded ads on the shipped scenes: gem prices,
// ad entries with their daily limit and countdown, free entries, the ad manager's back-off, and
// purchases that reach the save before their reward popup.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "progress/DateTimeText.h"
#include "progress/LoginBookkeeping.h"
#include "progress/WallClock.h"
#include "scenario/GameplayFixture.h"
#include "services/AdManager.h"
#include "services/AdProvider.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"
#include "services/RewardedAds.h"
#include "support/CaseNames.h"
#include "ui/HouseAd.h"
#include "ui/IngameGoldUI.h"
#include "ui/OutOfStuffItem.h"
#include "ui/OutOfStuffPopup.h"
#include "ui/PopupManager.h"
#include "ui/RewardPopup.h"
#include "ui/ShopItemUI.h"
#include "ui/ShopPopup.h"
#include "ui/ShopRules.h"
#include "ui/VictoryPopup.h"

namespace {

using gameplay_fixture::GameplayFixture;
using namespace Quarlow::UI;
using std::chrono::hours;
using std::chrono::seconds;

// A local date well inside a day, so that a day's wait stays on known dates.
WallClock::TimePoint Morning() {
    // At 10:00 there are 14 hours left in the day, so advancing an hour stays on 2 March, while 23
    // hours lands on 3 March at 09:00, which is a new date before a day's wait is over.
    return *DateTimeText::Parse("2026-03-02 10:00:00");
}

// Runs the shipped scenes on a fixed clock with a scripted ad provider. Each test starts at
// Morning() with one ad loaded, and time moves only when a test moves the clock or runs frames.
class ShopTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        WallClock::Set(Morning());
        // The provider goes in before MakeGameWideState, so it is already there when the AdManager
        // comes up and asks for its first ad.
        AdProvider::Install(&ads);
        Analytics::Recorder().Clear();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
        ASSERT_NE(AdManager::Instance.Get(), nullptr);
        // Answers the load that is pending after start-up. Ad buttons can then be pressed straight
        // away, and tests about failing loads have to ask for a new one with RewardAdCall.
        ads.AnswerLoad(true);
    }
    void TearDown() override {
        // The base teardown runs while the provider is still installed. Only then is the pointer
        // to ads taken back, and it must be, because ads dies with this fixture.
        GameplayFixture::TearDown();
        AdProvider::Install(nullptr);
        // Removes the fixed time so that it does not leak into tests that run later in the same
        // process.
        WallClock::Set(std::nullopt);
    }

    // Reloads the main menu each time, so ShopItemUI pointers fetched before a call are stale and
    // must be looked up again. The ASSERTs here leave only this helper, not the test that called
    // it.
    void EnterShop() {
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
        ASSERT_TRUE(PressPath("Menu/TabBar/ShopTab"));
        RunFrames(1);
    }
    static PlayerResources& Player() { return *PlayerResources::Instance; }
    static PopupManager& Popups() { return *PopupManager::Instance; }

    // Walks a slash-separated path: the first name is looked up in the active scene, each later
    // one among the direct children of the object found so far. Among siblings of the same name
    // the first wins, and a missing step gives nullptr.
    engine::GameObject* FindPath(const std::string& path) const {
        engine::GameObject* at = nullptr;
        std::size_t from = 0;
        while (from <= path.size()) {
            // min turns npos into the path's length for the last name. For "Menu/TabBar" the first
            // round cuts at 4 and goes on from 5. The second finds no slash, cuts at 11 and sets
            // from to 12, which ends the loop.
            const std::size_t to = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, to - from);
            engine::GameObject* next = nullptr;
            if (!at) {
                next = world().activeScene().Find(name);
            } else {
                for (int i = 0; i < at->transform().childCount() && !next; ++i)
                    if (at->transform().GetChild(i)->gameObject()->name() == name)
                        next = at->transform().GetChild(i)->gameObject();
            }
            if (!next) return nullptr;
            at = next;
            from = to + 1;
        }
        return at;
    }
    // False covers three cases alike: the path is missing, the object has no Button, or the button
    // refuses the press.
    bool PressPath(const std::string& path) const {
        engine::GameObject* obj = FindPath(path);
        auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
        return button && button->Press();
    }
    // The shop's entries in display order.
    std::vector<ShopItemUI*> Entries() const {
        // Goes row by row and then along each row, which gives the order the index checks on
        // entries[0] and entries[1] rely on. Children without a ShopItemUI are skipped, and a
        // missing Rows object gives an empty list.
        std::vector<ShopItemUI*> out;
        engine::GameObject* rows = FindPath("Menu/Pages/Shop/Panel/Rows");
        if (!rows) return out;
        for (int r = 0; r < rows->transform().childCount(); ++r) {
            engine::GameObject* row = rows->transform().GetChild(r)->gameObject();
            for (int i = 0; i < row->transform().childCount(); ++i)
                if (auto* ui =
                        row->transform().GetChild(i)->gameObject()->GetComponent<ShopItemUI>())
                    out.push_back(ui);
        }
        return out;
    }
    // Looks the entry up afresh by its catalogue id and returns nullptr when no entry on the page
    // has it.
    ShopItemUI* EntryOf(const std::string& iapId) const {
        for (ShopItemUI* e : Entries())
            if (e->itemData.iapId == iapId) return e;
        return nullptr;
    }
    static engine::Button* AdButton(ShopItemUI* e) {
        return e->purchaseAdObject->GetComponent<engine::Button>();
    }
    static std::string AdText(ShopItemUI* e) { return e->purchaseAdText->text; }
    // Presses the entry's ad button and watches the ad to the end; the next ad loads.
    void WatchAd(ShopItemUI* e, bool toTheEnd = true) {
        ASSERT_TRUE(AdButton(e)->Press());
        ASSERT_TRUE(ads.playing);
        // Passing false stands for a player who closes the ad early, so the entry must not pay.
        ads.Finish(toTheEnd);
        // Tests that watch several ads in a row depend on this answer, since the next press needs
        // a loaded ad.
        ads.AnswerLoad(true);
        // One frame lets the entry's button and countdown text catch up with the claim before the
        // test reads them.
        RunFrames(1);
    }
    // Compares the whole recorded line, so the category and id in the expected text must match
    // exactly.
    bool Calls(const std::string& line) const {
        for (const std::string& call : Analytics::Recorder().Calls())
            if (call == line) return true;
        return false;
    }

    // As a member of the derived fixture it is destroyed before the base's members, which is why
    // TearDown must uninstall it first.
    ScriptedAdProvider ads;
};

TEST_F(ShopTest, ThePageListsEveryRowOfTheCatalogueWithItsButtons) {
    Player().Gem = 7;
    EnterShop();
    const std::vector<ShopItemUI*> entries = Entries();
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0]->type, ItemType::energy);
    EXPECT_EQ(entries[0]->itemAmount->text, "x10");
    // An entry shows just the button for its way of paying: the first is an ad entry with its gem
    // button hidden, the second is the reverse.
    EXPECT_TRUE(entries[0]->purchaseAdObject->activeSelf());
    EXPECT_FALSE(entries[0]->purchaseGemObject->activeSelf());
    EXPECT_EQ(entries[1]->gemPrice->text, "x20");
    EXPECT_TRUE(entries[1]->purchaseGemObject->activeSelf());
    EXPECT_EQ(entries[1]->itemImage->sprite, "icon_energy");
    EXPECT_EQ(EntryOf("gem_free_5")->purchaseFreeObject->activeSelf(), true);
    EXPECT_EQ(FindPath("Menu/Pages/Shop/Panel/Gems/Text")->GetComponent<engine::Text>()->text, "7");
    // Shown again, the page rebuilds its rows instead of adding to them.
    ASSERT_TRUE(PressPath("Menu/TabBar/BattleTab"));
    ASSERT_TRUE(PressPath("Menu/TabBar/ShopTab"));
    RunFrames(1);
    EXPECT_EQ(Entries().size(), 8u);
}

// The shop's gem count follows gems won while it stays open, as the menu's does.
TEST_F(ShopTest, TheShopsGemCountFollowsAnAdRewardWhileOpen) {
    Player().Gem = 7;
    EnterShop();
    ShopItemUI* gemAd = EntryOf("gem_ad_10");
    ASSERT_NE(gemAd, nullptr);
    WatchAd(gemAd);
    // Guards the comparisons below: if the reward were not paid, both labels could still read 7
    // and agree with each other.
    ASSERT_GT(Player().Gem, 7);
    RunFrames(1);
    const std::string gems = std::to_string(Player().Gem);
    EXPECT_EQ(FindPath("Menu/TopBar/Gem/Text")->GetComponent<engine::Text>()->text, gems);
    EXPECT_EQ(FindPath("Menu/Pages/Shop/Panel/Gems/Text")->GetComponent<engine::Text>()->text,
              gems);
}

// One purchase attempt. The price is a float because prices may carry a fraction, while the
// player's gems are whole numbers.
struct GemCase {
    const char* name;
    float price;
    int gems;
    bool bought;
    int gemsAfter;
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const GemCase& c, std::ostream* os) {
    *os << c.name;
}

class ShopGemTest : public ShopTest, public ::testing::WithParamInterface<GemCase> {};

TEST_P(ShopGemTest, AGemPriceIsPaidInWholeGemsOrOpensTheOutOfStuffPopup) {
    const GemCase& c = GetParam();
    Player().Gem = c.gems;
    Player().Gold = 100;
    EnterShop();
    ShopItemUI* entry = EntryOf("gold_gem_1500");
    ASSERT_NE(entry, nullptr);
    // Works on a copy of the shipped entry's data and changes only the price, so the item and its
    // amount of 1500 stay those of the catalogue.
    ShopItemPriceData data = entry->itemData;
    data.price = c.price;
    entry->Initialzation(ItemType::gold, data);
    ASSERT_TRUE(entry->purchaseGemObject->GetComponent<engine::Button>()->Press());
    // Whether the player can pay is judged against the full price, but only its whole part is
    // taken. At 49.5 a player with 50 gems pays 49 and keeps 1, while one with 49 is refused
    // although 49 is the whole part.
    EXPECT_EQ(Player().Gem, c.gemsAfter);
    EXPECT_EQ(Player().Gold, c.bought ? 1600 : 100);
    // Exactly one of the two popups may be open after the press: the reward for a purchase, the
    // offer for a refusal.
    EXPECT_EQ(Popups().IsPopupShown(PopupType::ItemGained), c.bought);
    EXPECT_EQ(Popups().IsPopupShown(PopupType::OutOfStuff), !c.bought);
    EXPECT_EQ(Calls("design shop:coin:gold_gem_1500"), c.bought);
    // The gem and gold labels are read after a frame, as they follow the player's resources rather
    // than the press itself.
    RunFrames(1);
    EXPECT_EQ(FindPath("Menu/Pages/Shop/Panel/Gems/Text")->GetComponent<engine::Text>()->text,
              std::to_string(c.gemsAfter))
        << "the shop's own gem count";
    if (c.bought) {
        EXPECT_EQ(FindPath("Menu/TopBar/Gold/Text")->GetComponent<engine::Text>()->text, "1600");
    } else {
        EXPECT_EQ(
            FindPath("Menu/Popups/Layer/OutOfStuff/Title")->GetComponent<engine::Text>()->text,
            "Out of gem");
    }
}

INSTANTIATE_TEST_SUITE_P(Prices, ShopGemTest,
                         ::testing::Values(GemCase{"ExactlyEnough", 50, 50, true, 0},
                                           GemCase{"HalfAGemShort", 49.5f, 49, false, 49},
                                           GemCase{"FractionTakesTheWholePart", 49.5f, 50, true, 1},
                                           GemCase{"NoGems", 50, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, ACurrencyAtItsLimitStaysThereInsteadOfWrapping) {
    Player().Gem = 50;
    // Adding 1500 to this would pass the limit by 1490, and signed overflow is undefined in C++,
    // so the sum has to be capped before it is stored.
    Player().Gold = INT_MAX - 10;
    Player().TotalGoldFreeDaily = INT_MAX;
    EnterShop();
    ASSERT_TRUE(
        EntryOf("gold_gem_1500")->purchaseGemObject->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(Player().Gold, INT_MAX);
    // The price is still taken in full, 50 of 50 gems, even though most of the gold does not fit.
    EXPECT_EQ(Player().Gem, 0);
    // A day's count at the edge keeps the offer closed rather than wrapping round to open it.
    EXPECT_FALSE(AdButton(EntryOf("gold_ad_300"))->CanPress());
}

TEST_F(ShopTest, GoldAdsStopAtTheDailyLimitAndCountDownAcrossTheDayChange) {
    EnterShop();
    ShopItemUI* gold = EntryOf("gold_ad_300");
    ASSERT_NE(gold, nullptr);
    // Sets the last login to 2 March, so that the bookkeeping run on 3 March further down sees a
    // change of day.
    Player().LastDayLogin = DateTimeText::Format(Morning());
    WatchAd(gold);
    WatchAd(gold);
    EXPECT_EQ(Player().Gold, 600);
    EXPECT_TRUE(AdButton(gold)->CanPress()) << "two claims of three";
    EXPECT_EQ(AdText(gold), "Free");
    // The third claim uses up the day's limit and starts a wait of 24 hours from now. The two
    // before it left the button open with no wait.
    WatchAd(gold);
    EXPECT_EQ(Player().Gold, 900);
    EXPECT_EQ(Player().TotalGoldFreeDaily, 3);
    EXPECT_FALSE(AdButton(gold)->CanPress());
    EXPECT_EQ(AdText(gold), "24:00:00");
    EXPECT_TRUE(Calls("design shop:coin:free"));
    WallClock::Advance(hours(1) + seconds(1));
    RunFrames(1);
    // 24:00:00 less 1:00:01 leaves 22:59:59.
    EXPECT_EQ(AdText(gold), "22:59:59");

    // The next morning, an hour before the wait is over: the day's count is new, the wait is not.
    WallClock::Set(Morning() + hours(23));
    // Called by hand with the new time, because moving the clock alone does not start a new login
    // day.
    LoginBookkeeping::Run(Player(), Quarlow::TowerDefense::GameData::Instance.Get(),
                          WallClock::Now());
    EXPECT_EQ(Player().TotalGoldFreeDaily, 0);
    // Builds a new entry, so the hour still shown below must come from the player's data and not
    // from the old entry object.
    EnterShop();
    gold = EntryOf("gold_ad_300");
    EXPECT_EQ(AdText(gold), "01:00:00");
    EXPECT_FALSE(AdButton(gold)->CanPress());
    // The press itself is refused too, so a claim cannot slip through while the countdown runs.
    EXPECT_FALSE(AdButton(gold)->Press());
    // Moves to 10:00:01 on 3 March, one second past the end of the wait.
    WallClock::Advance(hours(1) + seconds(1));
    RunFrames(1);
    EXPECT_EQ(AdText(gold), "Free");
    EXPECT_TRUE(AdButton(gold)->CanPress());
    WatchAd(gold);
    EXPECT_EQ(Player().Gold, 1200);
}

TEST_F(ShopTest, AnEnergyAdWaitsADayAfterEveryClaimAndAnAdClosedEarlyPaysNothing) {
    Player().Energy = 3;
    EnterShop();
    ShopItemUI* energy = EntryOf("energy_ad_10");
    // The early close comes first, so that the claim afterwards proves the entry was neither used
    // up nor put on a wait.
    WatchAd(energy, false);
    EXPECT_EQ(Player().Energy, 3);
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::ItemGained));
    EXPECT_TRUE(AdButton(energy)->CanPress()) << "the entry stays as it was";
    WatchAd(energy);
    EXPECT_EQ(Player().Energy, 13);
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::ItemGained));
    // One claim is enough to close this entry, unlike the gold ads, which allow three before their
    // wait begins.
    EXPECT_FALSE(AdButton(energy)->CanPress());
    // The stored text is the moment the wait ends, not when the ad was watched: claimed at 10:00
    // on 2 March, it holds 10:00 on 3 March.
    EXPECT_EQ(Player().AdEnergyPackWatchTime, "2026-03-03 10:00:00");
}

TEST_F(ShopTest, TheFreeEntryGivesItsAmountUnderTheSameDailyLimit) {
    Player().Gem = 0;
    // Two of the three daily claims are already spent, so a single press reaches the limit.
    Player().TotalGemFreeDaily = 2;
    EnterShop();
    ShopItemUI* free = EntryOf("gem_free_5");
    engine::Button* button = free->purchaseFreeObject->GetComponent<engine::Button>();
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(Player().Gem, 5);
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::ItemGained));
    EXPECT_EQ(Player().TotalGemFreeDaily, 3);
    RunFrames(1);
    EXPECT_FALSE(button->CanPress());
    // The free entry and the gem ad draw on the same daily count, so a claim on one can close
    // both.
    EXPECT_FALSE(AdButton(EntryOf("gem_ad_10"))->CanPress()) << "the gem offer is used up";
}

// One currency the player has run out of. The amounts are listed in slot order, since the test
// compares the two lists element by element.
struct MissingCase {
    const char* name;
    ItemType missing;
    const char* title;
    std::vector<std::string> amounts;
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfStuffTest : public ShopTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(OutOfStuffTest, OffersTheEntriesOfTheMissingCurrencyOnly) {
    const MissingCase& c = GetParam();
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    // Passing true opens the popup on its own. The victory test passes false to open it over a
    // popup that is already showing.
    Popups().OpenOutOfStuffPopup(c.missing, true);
    RunFrames(1);
    auto* popup = FindPath("Menu/Popups/Layer/OutOfStuff")->GetComponent<OutOfStuffPopup>();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->popupTitle->text, c.title);
    std::vector<std::string> shown;
    for (auto& slot : popup->outOfStuffItems) {
        // Slots the currency has no offer for are switched off rather than removed, so they must
        // be skipped. Gems fill only two, x10 and x5.
        if (!slot->gameObject()->activeSelf()) continue;
        EXPECT_EQ(slot->type, c.missing);
        shown.push_back(slot->itemAmountText->text);
    }
    // Comparing whole lists catches a missing, extra or reordered offer as well as a wrong amount.
    EXPECT_EQ(shown, c.amounts);
    // Closed with nothing under it, it takes the layer and the pause along.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(PressPath("Menu/Popups/Layer/OutOfStuff/Close"));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(FindPath("Menu/Popups/Layer")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Currencies, OutOfStuffTest,
    ::testing::Values(
        MissingCase{"Energy", ItemType::energy, "Out of energy", {"x10", "x30", "x100"}},
        MissingCase{"Gold", ItemType::gold, "Out of gold", {"x300", "x1500", "x5000"}},
        MissingCase{"Gems", ItemType::gem, "Out of gem", {"x10", "x5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, AFailedLoadIsRetriedWithAGrowingWaitOnGameTime) {
    AdManager& manager = *AdManager::Instance;
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    manager.RewardAdCall();
    // The baseline is taken after RewardAdCall, so the loads counted in the loop are the retries
    // alone.
    int loads = ads.loads;
    for (float wait : {2.0f, 4.0f, 8.0f}) {
        ads.AnswerLoad(false);
        // Brackets the expected moment from both sides. For the 4 s wait there must be no new load
        // by 3.8 s and exactly one by 4.2 s.
        RunFor(wait - 0.2f);
        EXPECT_EQ(ads.loads, loads) << "retried before " << wait << " s";
        RunFor(0.4f);
        EXPECT_EQ(ads.loads, loads + 1) << "not retried after " << wait << " s";
        loads = ads.loads;
    }
    // The counter holds the failures in a row: three failed answers, hence 3, and the next wait
    // would be longer again.
    EXPECT_EQ(manager._rewardRetryAttempt, 3);
    // A load that succeeds starts the next failure's wait at 2 s again.
    ads.AnswerLoad(true);
    EXPECT_EQ(manager._rewardRetryAttempt, 0);
    manager.RewardAdCall();
    ads.AnswerLoad(false);
    RunFor(2.2f);
    // loads was last read after the third retry. Since then RewardAdCall has added one load and
    // the retry after 2 s another, hence 2.
    EXPECT_EQ(ads.loads, loads + 2);
    // The wait does not run down while the game is paused.
    ads.AnswerLoad(false);
    engine::Time::SetTimeScale(0);
    // A second failure in a row calls for 4 s, so 10 s of frames would be more than enough for a
    // retry if the wait ignored the time scale.
    const int paused = ads.loads;
    RunFor(10);
    EXPECT_EQ(ads.loads, paused);
    // The wait doubles with each attempt, 2, 4, 8 and so on, but stops at 64: attempt 7 would
    // otherwise give 128. The cap also keeps high attempts such as 20 from growing out of range.
    EXPECT_EQ(AdManager::RetryDelay(7), 64);
    EXPECT_EQ(AdManager::RetryDelay(20), 64);
}

TEST_F(ShopTest, ARevenueReportSendsOneAdImpression) {
    // The report carries the ad unit, source, format and value. The platform and currency in the
    // expected line are added on the way to analytics.
    ads.PayRevenue({"house-rewarded", "housenet", "REWARDED", 0.02});
    int found = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const std::string& call : Analytics::Recorder().Calls())
        if (call.rfind("event ad_impression", 0) == 0) {
            ++found;
            EXPECT_EQ(call,
                      "event ad_impression ad_platform=house ad_source=housenet "
                      "ad_unit_name=house-rewarded ad_format=REWARDED value=0.02 currency=USD");
        }
    EXPECT_EQ(found, 1);
}

TEST_F(ShopTest, ARewardThatArrivesAfterTheSceneIsGoneOrTwicePaysOnce) {
    EnterShop();
    ASSERT_TRUE(AdButton(EntryOf("gold_ad_300"))->Press());
    // The menu is reloaded while the ad plays: the entry is gone.
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    ads.Finish(true);
    // Repeats the reward callback directly on the listener, as a provider that reports twice
    // would. The manager must have let go of the first request by then.
    ads.listener->OnRewardedAdReceivedReward();
    // One reward of 300 and one counted claim: paying does not need the entry that started the ad,
    // and the repeat adds nothing.
    EXPECT_EQ(Player().Gold, 300);
    EXPECT_EQ(Player().TotalGoldFreeDaily, 1);
}

TEST_F(ShopTest, AManagerGoneWithItsWorldLeavesNoAdServiceBehind) {
    ASSERT_TRUE(RewardedAds::IsInstalled());
    ASSERT_NE(ads.listener, nullptr);
    // The whole game goes, as at quitting or between two sessions in one process.
    backend_.reset();
    // The backend was built on this session's world, so it is released before the session.
    session_.reset();
    EXPECT_FALSE(RewardedAds::IsInstalled()) << "the ads still point at a freed manager";
    EXPECT_EQ(ads.listener, nullptr) << "a late answer would reach a freed manager";
}

TEST_F(ShopTest, APurchaseIsOnTheDeviceBeforeItsPopupShows) {
    ASSERT_EQ(session().OpenSaves(), "");
    // Set after the saves are opened, so that the values belong to the opened save and cannot be
    // replaced by loading it.
    Player().Gem = 100;
    Player().Energy = 1;
    EnterShop();
    ASSERT_TRUE(
        EntryOf("energy_gem_30")->purchaseGemObject->GetComponent<engine::Button>()->Press());
    ASSERT_TRUE(Popups().IsPopupShown(PopupType::ItemGained));
    // The game dies here, with no save of its own at the close.
    backend_.reset();
    session_.reset();
    // A second session on the same save folder sees only what the first one had already written
    // there.
    session_ = std::make_unique<brindle_app::GameSession>(
        brindle_app::SessionOptions{7, saveDir_.string()});
    backend_ = std::make_unique<engine::HeadlessBackend>(world(), FRAME_TIME);
    ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    ASSERT_EQ(session().MakeGameWideState(), "");
    // The saves are opened last, once the content and the game-wide objects that receive the
    // loaded values are in place.
    ASSERT_EQ(session().OpenSaves(), "");
    // 100 gems less the price of 20. The energy should be at least 1 + 30 = 31, and more is
    // accepted.
    EXPECT_EQ(Player().Gem, 80);
    EXPECT_GE(Player().Energy, 31) << "the item came with the price";
}

// The desktop's house ad on the shipped menu: it fails its first load as the settings ask, then
// plays in the window, and pays only when it has run to its end.
class HouseAdTest : public GameplayFixture {
protected:
    // Static because it supplies the initial value of the settings member, before SetUp runs.
    // Three seconds keep the ad short, and one failed load brings the retry into play.
    static BuildSettings Settings() {
        BuildSettings s;
        s.HouseAdSeconds = 3;
        s.HouseAdFailedLoads = 1;
        return s;
    }
    void SetUp() override {
        GameplayFixture::SetUp();
        // This provider answers its loads by itself, so unlike ShopTest there is no scripted
        // answer here and the first failure happens during set-up.
        AdProvider::Install(&house);
        Analytics::Recorder().Clear();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
    }
    void TearDown() override {
        GameplayFixture::TearDown();
        AdProvider::Install(nullptr);
    }
    // Gives nullptr when no ad is on screen, which the tests use to see that an ad has closed.
    HouseAdPanel* Panel() const { return world().FindObjectOfType<HouseAdPanel>(); }
    // Presses nothing if the gold entry is not on the page. The callers notice that by checking
    // for a panel right after.
    static void PressGoldAd() {
        for (ShopItemUI* e : engine::World::Current().FindObjectsOfType<ShopItemUI>())
            if (e->itemData.iapId == "gold_ad_300") {
                ASSERT_TRUE(e->purchaseAdObject->GetComponent<engine::Button>()->Press());
            }
    }
    static void PressClose(HouseAdPanel* panel) { ASSERT_TRUE(panel->closeButton->Press()); }

    // Declared before house, so the settings are already overridden when the provider is
    // constructed and stay so until after it is destroyed.
    BuildSettings::ScopedOverride settings{Settings()};
    HouseAdProvider house;
};

TEST_F(HouseAdTest, FailsItsFirstLoadThenPaysOnlyWhenWatchedToTheEnd) {
    EXPECT_FALSE(AdManager::Instance->IsReady()) << "the first load fails";
    EXPECT_EQ(AdManager::Instance->_rewardRetryAttempt, 1);
    // The first retry is due after 2 s of game time, and the extra 0.2 s takes the test past it.
    RunFor(2.2f);
    ASSERT_TRUE(AdManager::Instance->IsReady()) << "retried after 2 s";

    PlayerResources& player = *PlayerResources::Instance;
    ASSERT_TRUE(engine::UiQuery::PressButton("ShopTab"));
    RunFrames(1);
    PressGoldAd();
    HouseAdPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->countdownText->text, "Reward in 3");
    EXPECT_EQ(panel->closeText->text, "Skip");
    // Only 1 of the 3 seconds has run, so closing now counts as a skip.
    RunFor(1);
    PressClose(panel);
    RunFrames(1);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(player.Gold, 0) << "closed early";
    EXPECT_FALSE(PopupManager::Instance->IsPopupShown(PopupType::ItemGained));

    ASSERT_TRUE(AdManager::Instance->IsReady()) << "the next ad loaded while this one played";
    PressGoldAd();
    panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Passes the full 3 seconds. The close button then turns from Skip to Collect, and the gold is
    // checked only after it is pressed.
    RunFor(3.2f);
    EXPECT_EQ(panel->countdownText->text, "Reward earned");
    EXPECT_EQ(panel->closeText->text, "Collect");
    PressClose(panel);
    RunFrames(1);
    EXPECT_EQ(player.Gold, 300);
    EXPECT_EQ(player.TotalGoldFreeDaily, 1);
    EXPECT_TRUE(PopupManager::Instance->IsPopupShown(PopupType::ItemGained));
    // Counts over both ads: one was skipped and one watched to the end, and a single impression is
    // expected in total.
    int impressions = 0;
    for (const std::string& call : Analytics::Recorder().Calls())
        impressions += call.rfind("event ad_impression", 0) == 0;
    EXPECT_EQ(impressions, 1);
}

TEST_F(HouseAdTest, AnAdWhoseSceneIsUnloadedPaysNothingAndTheNextOneShows) {
    RunFor(2.2f);
    ASSERT_TRUE(engine::UiQuery::PressButton("ShopTab"));
    RunFrames(1);
    PressGoldAd();
    ASSERT_NE(Panel(), nullptr);
    // Reloading the menu takes the ad's panel away while it is still running, with no press on its
    // close button.
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_EQ(PlayerResources::Instance->Gold, 0);
    ASSERT_TRUE(engine::UiQuery::PressButton("ShopTab"));
    RunFrames(1);
    PressGoldAd();
    // An ad that ended without being closed must not leave the provider thinking it is still
    // playing, or this second press would bring up no panel.
    EXPECT_NE(Panel(), nullptr) << "the provider is free for the next ad";
}

TEST(ShopCountdownText, HoursMinutesAndSecondsWithTwoDigits) {
    // Pairs of seconds left and expected text. 3723 is 1 h, 2 min and 3 s; 3599.9 drops its
    // fraction instead of rounding up to the hour; a full day stays 24 hours; a time already past
    // shows zero.
    const std::pair<double, const char*> cases[] = {
        {3599, "00:59:59"},   {3723, "01:02:03"},      {7 * 3600 + 5 * 60 + 3, "07:05:03"},
        {3599.9, "00:59:59"}, {24 * 3600, "24:00:00"}, {-5, "00:00:00"}};
    for (const auto& [left, text] : cases) EXPECT_EQ(ShopRules::CountdownText(left), text) << left;
}

// Takes over ShopTest's clock and scripted ads unchanged and only gives the victory test its own
// suite name.
class DoubleRewardTest : public ShopTest {};

TEST_F(DoubleRewardTest, TheVictoryX2PaysThroughTheAdManagerOnce) {
    ASSERT_EQ(session().StartMatch({}), "");
    RunFrames(2);
    IngameGoldUI* gold = IngameGoldUI::Instance.Get();
    ASSERT_NE(gold, nullptr);
    gold->goldEarned = 120;
    // Read before WinGame, so the later check covers everything paid since then: it must come to
    // one 120 in all.
    const int before = Player().Gold;
    gold->WinGame();
    RunFrames(1);
    ASSERT_TRUE(Popups().IsPopupShown(PopupType::Victory));
    gold->DoubleRewardAdWatch();
    ASSERT_TRUE(ads.playing);
    ads.Finish(true);
    // The second callback for the same ad must find no reward left to pay.
    ads.listener->OnRewardedAdReceivedReward();
    EXPECT_EQ(Player().Gold, before + 120);
    // Out of energy for the next level: the popup over the victory popup closes alone.
    Popups().OpenOutOfStuffPopup(ItemType::energy, false);
    auto* outOfStuff = world().FindObjectOfType<OutOfStuffPopup>(true);
    ASSERT_TRUE(outOfStuff->IsOpen());
    ASSERT_TRUE(outOfStuff->closeButton->Press());
    EXPECT_FALSE(outOfStuff->IsOpen());
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::Victory));
    // The victory popup still holds the pause, so closing the one above it must not set time
    // running again.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Energy bought there shows its reward over the victory popup, which stays for the way out.
    Player().Gem = 100;
    const int energy = Player().Energy;
    Popups().OpenOutOfStuffPopup(ItemType::energy, false);
    // Slot 1 is the x30 energy offer, second in the order the Energy case lists. It costs 20 gems,
    // which leaves 80 of 100.
    OutOfStuffItem* slot = outOfStuff->outOfStuffItems[1].Get();
    ASSERT_TRUE(slot->gemBuyObject->GetComponent<engine::Button>()->Press());
    EXPECT_EQ(Player().Energy, energy + 30);
    EXPECT_EQ(Player().Gem, 80);
    // The same catalogue entry is recorded under out_of_stuff here, not under shop, so the two
    // places of sale can be told apart.
    EXPECT_TRUE(Calls("design out_of_stuff:stamina:energy_gem_30"));
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::ItemGained));
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::Victory));
    // The purchase closes this popup by itself, leaving the reward on top of the victory popup.
    EXPECT_FALSE(outOfStuff->IsOpen());
    auto* reward = world().FindObjectOfType<RewardPopup>(true);
    ASSERT_TRUE(reward->closeButton->Press());
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::ItemGained));
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::Victory));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // The button is gone; a second request through the manager pays nothing more.
    ads.AnswerLoad(true);
    // An ad has just been loaded, so a missing ad cannot be the reason why nothing more is paid.
    gold->DoubleRewardAdWatch();
    ads.Finish(true);
    EXPECT_EQ(Player().Gold, before + 120);
}

}  // namespace
