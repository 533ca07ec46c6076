/*
 * Checks how balances, counters and settings pass between a save record and the live
 * PlayerResources component, how item credits clamp, and what LoginBookkeeping::Run makes of the
 * stored last start. The fixture builds a new world with one player and one GameData for each of
 * its tests. The tests set fields on the player, call one operation, then read back the fields,
 * the log or the recorded analytics calls. The last start is held as text, so the bookkeeping
 * tests also lean on DateTimeText. Tests outside the fixture cover the saturating sum, the date
 * text and the currency icons.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <string>

#include "core/GameData.h"
#include "core/GameSaveData.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "progress/DateTimeText.h"
#include "progress/LoginBookkeeping.h"
#include "progress/SpriteDataManager.h"
#include "services/Analytics.h"

using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::InGameData;
using namespace std::chrono_literals;

namespace {

// Builds a time point from local calendar values, so the expected texts hold in whatever time zone
// the tests run. std::tm counts years from 1900 and months from 0, so 2024 and 3 become 124 and 2.
// With tm_isdst at -1, mktime works out itself whether daylight saving applies; a fixed 0 would
// move summer times by an hour.
std::chrono::system_clock::time_point LocalTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The numbers all differ, so a value copied into the wrong field shows up when records are
// compared. They are also non-negative, and the scale 125 is one the settings offer, so LoadData
// takes this record over unchanged. A new record field needs a value here that differs from its
// default, or the copy tests cannot notice that it was left out.
GameSave::GameData FullRecord() {
    GameSave::GameData d;
    d.Gem = 1;
    d.Gold = 2;
    d.Energy = 3;
    d.IsNewGame = false;
    d.IsShowUpgradeTut = true;
    d.IsAutoSignIn = false;
    d.IsOptOut = true;
    d.EnableMusic = false;
    d.EnableSound = false;
    d.EnableVib = false;
    d.AdGemPackWatchTime = "g";
    d.AdGoldPackWatchTime = "o";
    d.AdEnergyPackWatchTime = "e";
    d.TotalGemFreeDaily = 4;
    d.TotalGoldFreeDaily = 5;
    d.TowerSkin = "B";
    d.EncounterMonsterId = {6, 7};
    d.PlayerLevel = 8;
    d.PlayerStage = 9;
    d.AbilityUpgraded = {{10, true, 11}};
    d.Level = 12;
    d.LevelInfos = {{nullptr, 13, true, true, true, false}};
    d.HighestLevelId = 14;
    d.IsUnlockEndless = true;
    d.CurrentSaveVersion = 15;
    d.TotalDayLogin = 16;
    d.LastDayLogin = "2024-01-02 03:04:05";
    d.TotalPlayTimeInHours = 17.5;
    d.LoginInSameDay = 18;
    d.EndlessSession = 19;
    d.GameVersion = "20";
    d.InterfaceScale = 125;
    d.ShowDamageNumbers = false;
    d.ReduceMotion = true;
    return d;
}

struct PlayerResourcesTest : ::testing::Test {
    engine::World world;
    InGameData tuning;
    PlayerResources* player = nullptr;
    GameData* game = nullptr;

    // Runs before each fixture test, so no balance, date or recorded event carries over from
    // another test.
    void SetUp() override {
        tuning.MAX_ENERGY = 100;
        tuning.MINUTES_PER_ENERGY = 6;
        player = engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
        auto* go = engine::GameObject::Create("GameData");
        // The object stays inactive until the component has its tuning; activation then happens
        // with IngameData already set.
        go->SetActive(false);
        game = go->AddComponent<GameData>();
        game->IngameData = &tuning;
        go->SetActive(true);
        // Comes last so that Events() shows only what the test itself causes.
        Analytics::Recorder().Clear();
    }
    // Copies the recorded calls into a vector of strings, so that a test can compare the whole
    // sequence, order included, with a literal list.
    std::vector<std::string> Events() const {
        const auto& calls = Analytics::Recorder().Calls();
        return {calls.begin(), calls.end()};
    }
};

}  // namespace

TEST_F(PlayerResourcesTest, LoadThenSaveCarriesEveryFieldAndLeavesAutoSignInToTheRecord) {
    const GameSave::GameData loaded = FullRecord();
    player->LoadData(loaded);
    GameSave::GameData out;
    // The opposite of the loaded value: it survives only if SaveData does not write this field.
    // All other fields must come from the player.
    out.IsAutoSignIn = true;
    player->SaveData(out);
    GameSave::GameData expected = loaded;
    expected.IsAutoSignIn = true;
    EXPECT_TRUE(out == expected);
}

TEST_F(PlayerResourcesTest, DefaultsAreThoseOfANewRecord) {
    // Starts from a filled record, because a field that SaveData forgot to write would then keep
    // its odd value and fail the comparison. IsAutoSignIn is set by hand since SaveData leaves it
    // to the record.
    GameSave::GameData out = FullRecord();
    out.IsAutoSignIn = true;
    engine::GameObject::Create("Fresh")->AddComponent<PlayerResources>()->SaveData(out);
    EXPECT_TRUE(out == GameSave::GameData{});
}

TEST_F(PlayerResourcesTest, GivePlayerResourcesCreditsTheSingleInstance) {
    struct Case {
        ItemType type;
        int amount;
        int gem, gold, energy;
    };
    // Each row starts from gem 0, gold 0 and energy 100. A credit may lift energy above MAX_ENERGY
    // (100 + 50 gives 150), a negative amount takes away but stops at 0 (gold 0 - 30 stays 0), and
    // an item type outside the enum changes nothing.
    const Case cases[] = {{ItemType::energy, 50, 0, 0, 150},
                          {ItemType::gem, 7, 7, 0, 100},
                          {ItemType::gold, -30, 0, 0, 100},
                          {ItemType::energy, -30, 0, 0, 70},
                          {static_cast<ItemType>(9), 5, 0, 0, 100}};
    for (const auto& c : cases) {
        player->Gem = 0;
        player->Gold = 0;
        player->Energy = 100;
        PlayerResources::GivePlayerResources(c.type, c.amount);
        EXPECT_EQ(player->Gem, c.gem);
        EXPECT_EQ(player->Gold, c.gold);
        EXPECT_EQ(player->Energy, c.energy);
    }
    // One below the limit plus 10 has to end at INT_MAX instead of wrapping to a negative balance.
    player->Gold = INT_MAX - 1;
    PlayerResources::GivePlayerResources(ItemType::gold, 10);
    EXPECT_EQ(player->Gold, INT_MAX);
}

// Whatever a save holds, the live balances and counters start inside their range, so that the next
// credit or count cannot wrap and no negative balance locks the player out.
TEST_F(PlayerResourcesTest, LoadedNumbersOutsideTheirRangeAreBroughtInside) {
    GameSave::GameData d = FullRecord();
    // The largest int is still a valid balance, so this one is kept and not logged.
    d.Gem = INT_MAX;
    d.Gold = -5;
    d.Energy = -315467;
    d.TotalGemFreeDaily = -1;
    d.PlayerStage = -2;
    d.HighestLevelId = INT_MIN;
    d.CurrentSaveVersion = INT_MIN;
    d.TotalDayLogin = -7;
    d.EndlessSession = -1;
    engine::LogCapture log;
    player->LoadData(d);
    GameSave::GameData expected = d;
    expected.Gold = expected.Energy = expected.TotalGemFreeDaily = expected.PlayerStage = 0;
    expected.HighestLevelId = expected.CurrentSaveVersion = expected.TotalDayLogin = 0;
    expected.EndlessSession = 0;
    GameSave::GameData out;
    // SaveData does not touch this field, so it is copied over to keep it out of the comparison.
    out.IsAutoSignIn = d.IsAutoSignIn;
    player->SaveData(out);
    EXPECT_TRUE(out == expected);
    EXPECT_TRUE(log.Contains("Saved Energy -315467 is out of range; it is taken as 0"));
    // One line for each of the eight corrected fields; neither the valid Gem nor the offered scale
    // 125 adds one.
    EXPECT_EQ(log.Lines().size(), 8u);
}

// A hand-edited or foreign save may hold any interface scale; the live one is always one the
// settings offer (the nearest), so that the stepper and the layout limit know it.
TEST_F(PlayerResourcesTest, ASavedInterfaceScaleIsTakenAsTheNearestOffered) {
    struct Case {
        int saved;
        int live;
    };
    // The rows show 75, 100, 125 and 150 as live values. 110 is 10 from 100 and 15 from 125, so it
    // becomes 100; 113 is 13 from 100 and 12 from 125, so it becomes 125. INT_MIN is there because
    // a distance to it taken in plain int would overflow.
    const Case cases[] = {{75, 75},  {150, 150}, {110, 100},  {113, 125},
                          {-40, 75}, {0, 75},    {9999, 150}, {INT_MIN, 75}};
    for (const Case& c : cases) {
        GameSave::GameData d = FullRecord();
        d.InterfaceScale = c.saved;
        engine::LogCapture log;
        player->LoadData(d);
        EXPECT_EQ(player->InterfaceScale, c.live) << c.saved;
        // Checks both directions: the message must appear when the value was changed and must be
        // missing when it was kept.
        EXPECT_EQ(log.Contains("Saved InterfaceScale " + std::to_string(c.saved) +
                               " is not offered; it is taken as " + std::to_string(c.live)),
                  c.saved != c.live)
            << c.saved;
    }
}

TEST_F(PlayerResourcesTest, CountersAndCurrenciesStopAtTheLargestInt) {
    const auto now = LocalTime(2024, 3, 10, 12, 0, 0);
    for (bool newDay : {false, true}) {
        // Counted from noon, one minute back stays on the same date and 24 hours back lands on the
        // day before.
        player->LastDayLogin = DateTimeText::Format(now - (newDay ? 24h : 1min));
        player->TotalDayLogin = INT_MAX;
        player->LoginInSameDay = INT_MAX;
        player->Energy = INT_MAX;
        LoginBookkeeping::Run(*player, game, now);
        EXPECT_EQ(player->TotalDayLogin, INT_MAX) << newDay;
        // A new day resets this counter, while a further start on the same day would add one and
        // has to stop at the limit.
        EXPECT_EQ(player->LoginInSameDay, newDay ? 0 : INT_MAX) << newDay;
        EXPECT_EQ(player->Energy, INT_MAX) << newDay;
    }
    for (ItemType type : {ItemType::gem, ItemType::gold, ItemType::energy}) {
        player->Gem = player->Gold = player->Energy = INT_MAX;
        PlayerResources::GivePlayerResources(type, INT_MAX);
        EXPECT_EQ(player->Gem, INT_MAX);
        EXPECT_EQ(player->Gold, INT_MAX);
        EXPECT_EQ(player->Energy, INT_MAX);
    }
}

TEST(SaturatingAddTest, StopsAtTheEdgesOfTheRange) {
    struct Case {
        int value;
        long long amount;
        int lo, hi, expected;
    };
    // The value itself is clamped too: INT_MIN plus 0 with a low bound of 0 gives 0. INT_MAX - 1
    // plus LLONG_MAX does not fit even in 64 bits, so the sum cannot simply be formed in long long
    // and clamped afterwards. The last row uses a small range: 9 + 5 is 14 and stops at 10.
    const Case cases[] = {
        {5, 3, 0, INT_MAX, 8},
        {INT_MAX, 1, 0, INT_MAX, INT_MAX},
        {INT_MAX - 1, LLONG_MAX, 0, INT_MAX, INT_MAX},
        {3, -5, 0, INT_MAX, 0},
        {0, LLONG_MIN, 0, INT_MAX, 0},
        {INT_MIN, 0, 0, INT_MAX, 0},
        {INT_MIN, -1, INT_MIN, INT_MAX, INT_MIN},
        {9, 5, 0, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingAdd(c.value, c.amount, c.lo, c.hi), c.expected)
            << c.value << " + " << c.amount;
}

TEST_F(PlayerResourcesTest, ASecondInstanceRemovesItself) {
    // A weak reference turns empty when its component is gone, so the check after the frame does
    // not touch a dead object.
    engine::WeakRef<PlayerResources> second(
        engine::GameObject::Create("Again")->AddComponent<PlayerResources>());
    world.Frame(0.02f);
    EXPECT_EQ(PlayerResources::Instance.Get(), player);
    EXPECT_FALSE(second);
}

TEST_F(PlayerResourcesTest, OfflineEnergyCreditAndDayRollOver) {
    const auto now = LocalTime(2024, 3, 10, 12, 0, 0);
    struct Case {
        const char* name;
        std::chrono::system_clock::duration before;  // last start = now - before
        int energy;
        int energyAfter;
        float timerAfter;  // negative sentinel: unchanged
        int sameDayAfter;
    };
    // Written to the timer before each run and matching no timer the cases expect, so finding it
    // again proves that the run did not set the timer.
    const float UNCHANGED = -9999;
    // The figures follow one energy per five minutes, not the MINUTES_PER_ENERGY of 6 in the
    // tuning. 23 minutes give 4 energy and leave 3 minutes, so the timer is 180 seconds. 10 hours
    // would give 120 but stop at the maximum of 100. A clock set back 122 minutes takes 24 energy
    // (30 to 6) and leaves -120 seconds. Three years ahead would take far more than 30, so energy
    // stops at 0; that saved date is another day, so the same-day counter stays 3.
    const Case cases[] = {
        {"23 minutes", 23min, 90, 94, 180, 4},
        {"10 hours", 10h, 90, 100, UNCHANGED, 4},
        {"already above the maximum", 10h, 130, 130, UNCHANGED, 4},
        {"4:59", 4min + 59s, 90, 90, 299, 4},
        {"clock set back 122 minutes", -122min, 30, 6, -120, 4},
        {"a saved date three years ahead", -(3 * 365 * 24h + 122min), 30, 0, -120, 3},
    };
    for (const auto& c : cases) {
        player->LastDayLogin = DateTimeText::Format(now - c.before);
        player->Energy = c.energy;
        player->LoginInSameDay = 3;
        player->TotalDayLogin = 5;
        game->timer = UNCHANGED;
        LoginBookkeeping::Run(*player, game, now);
        EXPECT_EQ(player->Energy, c.energyAfter) << c.name;
        EXPECT_NEAR(game->timer, c.timerAfter, 0.01) << c.name;
        EXPECT_EQ(player->LoginInSameDay, c.sameDayAfter) << c.name;
        // No row is a new day: the last start is either on the same date or later than now.
        EXPECT_EQ(player->TotalDayLogin, 5) << c.name;
        EXPECT_EQ(player->LastDayLogin, DateTimeText::Format(now)) << c.name;
    }
}

TEST_F(PlayerResourcesTest, FirstStartOnANewDayResetsTheDailyCountersAndReportsEndlessRuns) {
    const auto now = LocalTime(2024, 3, 10, 9, 0, 0);
    // Nine calendar days lie between the two starts, yet TotalDayLogin goes up by just one, from 8
    // to 9: it counts days with a start, not days passed.
    player->LastDayLogin = DateTimeText::Format(LocalTime(2024, 3, 1, 23, 0, 0));
    player->TotalGemFreeDaily = 3;
    player->TotalGoldFreeDaily = 2;
    player->LoginInSameDay = 6;
    player->EndlessSession = 4;
    player->TotalDayLogin = 8;
    player->Energy = 100;
    LoginBookkeeping::Run(*player, game, now);
    EXPECT_EQ(player->TotalGemFreeDaily, 0);
    EXPECT_EQ(player->TotalGoldFreeDaily, 0);
    EXPECT_EQ(player->LoginInSameDay, 0);
    EXPECT_EQ(player->EndlessSession, 0);
    EXPECT_EQ(player->TotalDayLogin, 9);
    // The endless event carries 4, the value from before the reset, so it has to be sent before
    // EndlessSession is cleared. The total event carries LoginInSameDay after its reset.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"design endless:daily_session:4", "design game_start:day:9",
                                        "design game_start:total:0"}));
}

TEST_F(PlayerResourcesTest, FirstStartEverOnlyStampsTheDateAndCountsTheDay) {
    const auto now = LocalTime(2024, 3, 10, 9, 0, 0);
    // An empty date and one that cannot be read are handled alike: no energy credit, no timer and
    // no same-day count. The second text lacks seconds and an AM or PM mark, so it fits neither
    // accepted form.
    for (const char* last : {"", "10/03/2024 09:00"}) {
        Analytics::Recorder().Clear();
        player->LastDayLogin = last;
        player->TotalDayLogin = 0;
        player->Energy = 10;
        player->LoginInSameDay = 2;
        game->timer = 77;
        engine::LogCapture log;
        LoginBookkeeping::Run(*player, game, now);
        EXPECT_EQ(player->LastDayLogin, "2024-03-10 09:00:00");
        EXPECT_EQ(player->TotalDayLogin, 1);
        EXPECT_EQ(player->Energy, 10);
        EXPECT_EQ(game->timer, 77);
        EXPECT_EQ(player->LoginInSameDay, 2);
        // Only the unreadable text is worth a log line; an empty one is normal for a new player.
        EXPECT_EQ(log.Lines().size(), std::string(last).empty() ? 0u : 1u);
        EXPECT_EQ(Events(), (std::vector<std::string>{"design game_start:day:1",
                                                      "design game_start:total:2"}));
    }
}

TEST(DateTimeTextTest, WritesAndReadsLocalTimeToTheSecond) {
    const auto t = LocalTime(2023, 12, 31, 23, 59, 58);
    EXPECT_EQ(DateTimeText::Format(t), "2023-12-31 23:59:58");
    EXPECT_EQ(DateTimeText::Parse("2023-12-31 23:59:58"), t);
    // The whole text has to match: a missing second, a trailing character or a T between date and
    // time is refused. February 30 and month 13 have the right shape but are no dates, and year
    // 9999 is refused although it is well formed.
    for (const char* bad : {"", "2023-02-30 10:00:00", "2023-12-31T23:59:58", "2023-12-31 23:59",
                            "2023-12-31 23:59:58x", "abcd-ef-gh ij:kl:mn", "2023-13-01 00:00:00",
                            "9999-12-31 23:59:59"})
        EXPECT_FALSE(DateTimeText::Parse(bad)) << bad;
    // Only 90 minutes apart, but on different calendar dates, so the first counts as earlier.
    EXPECT_EQ(DateTimeText::CompareLocalDates(LocalTime(2023, 12, 31, 23, 0, 0),
                                              LocalTime(2024, 1, 1, 0, 30, 0)),
              -1);
}

TEST(DateTimeTextTest, ReadsTheUsDeviceTextOfOlderSavesAndWritesTheStoredForm) {
    struct Case {
        const char* text;
        std::optional<std::chrono::system_clock::time_point> expected;
    };
    // In the 12-hour form 12 AM is hour 0 and 12 PM stays 12, while 11 PM becomes 23. Hours 0 and
    // 13 do not exist there and are refused, as is a text without AM or PM.
    const Case cases[] = {
        {"12/31/2023 11:59:58 PM", LocalTime(2023, 12, 31, 23, 59, 58)},
        {"1/2/2024 9:05:00 AM", LocalTime(2024, 1, 2, 9, 5, 0)},
        {"3/4/2024 12:00:01 AM", LocalTime(2024, 3, 4, 0, 0, 1)},
        {"3/4/2024 12:30:00 PM", LocalTime(2024, 3, 4, 12, 30, 0)},
        // Day-first and 24-hour device texts cannot be told apart from each other.
        {"25/12/2023 23:59:58", std::nullopt},
        {"05/12/2023 10:00:00", std::nullopt},
        {"13/01/2024 1:00:00 PM", std::nullopt},
        {"2/30/2024 1:00:00 PM", std::nullopt},
        {"1/2/2024 13:00:00 PM", std::nullopt},
        {"1/2/2024 0:00:00 AM", std::nullopt},
        {"1/2/2024 1:00:00 PMx", std::nullopt},
        {"1/2/2024 1:00:00 XM", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTimeText::Parse(c.text), c.expected) << c.text;
    // Whatever was read, the game writes its own form back.
    EXPECT_EQ(DateTimeText::Format(*DateTimeText::Parse("12/31/2023 11:59:58 PM")),
              "2023-12-31 23:59:58");
}

TEST(SpriteDataManagerTest, IconPerCurrencyWithGemsForAnythingElse) {
    engine::World world;
    auto* icons =
        engine::GameObject::Create("Icons")->AddComponent<Quarlow::UI::SpriteDataManager>();
    icons->gemSprite = "gem";
    icons->coinSprite = "coin";
    icons->energySprite = "energy";
    EXPECT_EQ(icons->GetItemSprite(ItemType::gold), "coin");
    EXPECT_EQ(icons->GetItemSprite(ItemType::energy), "energy");
    EXPECT_EQ(icons->GetItemSprite(ItemType::gem), "gem");
    // A value outside the enum falls back to the gem icon instead of an empty name.
    EXPECT_EQ(icons->GetItemSprite(static_cast<ItemType>(7)), "gem");
}
