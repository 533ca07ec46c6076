/*
 * Pins down the JSON text of a save record in both directions. Writing is checked for member
 * order, compact and pretty layout, and byte equality with a reference tree dumped by the nlohmann
 * library. Reading is checked for defaults, accepted number forms and the inputs that must throw
 * SaveFormatError. The helper records supply ordinary, escaped and extreme values, and the round
 * trip joins both directions by parsing what was just written. A new record member has to be added
 * to the name list, the filled record and the reference tree together, at the same position.
 */
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "progress/SaveJson.h"

using GameSave::GameData;
using GameSave::SaveFormatError;
using GameSave::SaveJson;
using Quarlow::TowerDefense::AbilityTreeUpgraded;
using Quarlow::TowerDefense::LevelInfo;

namespace {

// The order in which the writer must emit the top-level members. Its size also gives the expected
// line count of the pretty form.
const std::vector<std::string> MEMBER_ORDER = {"Gem",
                                               "Gold",
                                               "Energy",
                                               "IsNewGame",
                                               "IsShowUpgradeTut",
                                               "IsAutoSignIn",
                                               "IsOptOut",
                                               "EnableMusic",
                                               "EnableSound",
                                               "EnableVib",
                                               "AdGemPackWatchTime",
                                               "AdGoldPackWatchTime",
                                               "AdEnergyPackWatchTime",
                                               "TotalGemFreeDaily",
                                               "TotalGoldFreeDaily",
                                               "TowerSkin",
                                               "EncounterMonsterId",
                                               "PlayerLevel",
                                               "PlayerStage",
                                               "AbilityUpgraded",
                                               "Level",
                                               "LevelInfos",
                                               "HighestLevelId",
                                               "IsUnlockEndless",
                                               "CurrentSaveVersion",
                                               "TotalDayLogin",
                                               "LastDayLogin",
                                               "TotalPlayTimeInHours",
                                               "LoginInSameDay",
                                               "EndlessSession",
                                               "GameVersion",
                                               "InterfaceScale",
                                               "ShowDamageNumbers",
                                               "ReduceMotion"};

// Values for the text layer alone, which does no range checks: the negative Gold and the energy of
// 130 must come back exactly as they are.
GameData FullRecord() {
    GameData d;
    d.Gem = 1234;
    d.Gold = -5;
    d.Energy = 130;
    d.IsNewGame = false;
    d.IsShowUpgradeTut = true;
    d.IsAutoSignIn = false;
    d.IsOptOut = true;
    d.EnableMusic = false;
    d.EnableSound = false;
    d.EnableVib = false;
    d.AdGemPackWatchTime = "2024-03-10 12:00:00";
    // Quote, backslash, newline and tab cannot stand raw inside a JSON string, so writing has to
    // escape them and reading has to undo it.
    d.AdGoldPackWatchTime = "quote \" backslash \\ newline \n tab \t";
    // Multi-byte UTF-8, one character of two bytes and one of three, which must pass through
    // intact.
    d.AdEnergyPackWatchTime = "caf\xC3\xA9 \xE2\x9C\x93";
    d.TotalGemFreeDaily = 2;
    d.TotalGoldFreeDaily = 3;
    d.TowerSkin = "B";
    d.EncounterMonsterId = {1, 5, 9};
    d.PlayerLevel = 7;
    d.PlayerStage = 2;
    d.AbilityUpgraded = {{1, true, 3}, {4, false, 0}};
    d.Level = 11;
    d.LevelInfos = {{nullptr, 1, true, true, false, true}, {nullptr, 2, true, false, false, false}};
    d.HighestLevelId = 21;
    d.IsUnlockEndless = true;
    d.CurrentSaveVersion = 77;
    d.TotalDayLogin = 12;
    d.LastDayLogin = "2024-03-09 08:30:00";
    d.TotalPlayTimeInHours = 12.75;
    d.LoginInSameDay = 4;
    d.EndlessSession = 6;
    // WrongMemberLateInTheTextGivesNoPartialRecord searches for this exact value in the written
    // text, so the two have to change together.
    d.GameVersion = "1.3";
    d.InterfaceScale = 150;
    d.ShowDamageNumbers = false;
    d.ReduceMotion = true;
    return d;
}

// Puts both ends of the int range into plain fields and into a list, with a real number far beyond
// any integer type. The ends matter because one step further, such as 2147483648, must be refused
// on reading.
GameData Extremes() {
    GameData d;
    d.Gem = INT_MAX;
    d.Gold = INT_MIN;
    d.TotalPlayTimeInHours = 1e300;
    d.TowerSkin = "";
    d.EncounterMonsterId = {INT_MIN, 0, INT_MAX};
    return d;
}

}  // namespace

TEST(SaveJsonText, NewRecordIsOneLineStartingWithTheCurrencies) {
    std::string text = SaveJson::ToText(GameData{}, false);
    // Searching backwards from position 0 can only match at the very start, so this is a check of
    // the prefix.
    EXPECT_EQ(text.rfind(R"({"Gem":0,"Gold":0,"Energy":100,"IsNewGame":true,)", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // None of the default strings contains a space, so any space found here would come from
    // formatting.
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_NE(text.find(R"("TowerSkin":"A")"), std::string::npos);
    // The record has three lists: met monsters, bought abilities, level records.
    for (const char* list : {"EncounterMonsterId", "AbilityUpgraded", "LevelInfos"})
        EXPECT_NE(text.find("\"" + std::string(list) + "\":[]"), std::string::npos) << list;
}

TEST(SaveJsonText, MembersFollowTheRecordOrderCompactAndPretty) {
    for (bool pretty : {false, true}) {
        std::string text = SaveJson::ToText(FullRecord(), pretty);
        // The ordered variant keeps members as they stand in the text; the plain json type would
        // sort them by name and hide a wrong order.
        auto j = nlohmann::ordered_json::parse(text);
        std::vector<std::string> names;
        for (const auto& [k, v] : j.items()) names.push_back(k);
        EXPECT_EQ(names, MEMBER_ORDER) << "pretty=" << pretty;
        std::vector<std::string> level;
        for (const auto& [k, v] : j["LevelInfos"][0].items()) level.push_back(k);
        EXPECT_EQ(level, (std::vector<std::string>{"Level", "LevelId", "IsUnlocked", "IsCleared",
                                                   "IsClearFullHP", "IsClearFast"}));
        // The member is written even though the reference is not stored, so that the level entry
        // keeps its shape.
        EXPECT_TRUE(j["LevelInfos"][0]["Level"].is_null());
        std::vector<std::string> ability;
        for (const auto& [k, v] : j["AbilityUpgraded"][0].items()) ability.push_back(k);
        EXPECT_EQ(ability, (std::vector<std::string>{"AbilityId", "IsBought", "AbilitySubLevel"}));
    }
}

TEST(SaveJsonText, PrettyTextHasOneTopMemberPerLine) {
    std::string text = SaveJson::ToText(GameData{}, true);
    std::size_t lines = 0;
    // The opening brace ends one line and each member ends another, while the closing brace has no
    // newline after it: 34 members give 35 newlines.
    for (char c : text) lines += c == '\n';
    // Braces on their own lines, one line per member (the empty lists stay on theirs).
    EXPECT_EQ(lines, MEMBER_ORDER.size() + 1);
}

TEST(SaveJsonText, RecordsSurviveTheRoundTrip) {
    GameData levelRefSet = FullRecord();
    // Only a non-null address is needed here. It stands for a level reference and is not used as a
    // real LevelData object in this test.
    static int fakeLevel;
    levelRefSet.LevelInfos[0].Level =
        reinterpret_cast<Quarlow::TowerDefense::LevelData*>(&fakeLevel);
    struct Case {
        const char* name;
        GameData record;
        GameData expected;
    };
    GameData levelRefCleared = levelRefSet;
    levelRefCleared.LevelInfos[0].Level = nullptr;
    const Case cases[] = {
        {"default", GameData{}, GameData{}},
        {"every field set", FullRecord(), FullRecord()},
        {"limits", Extremes(), Extremes()},
        {"level asset reference is not stored", levelRefSet, levelRefCleared},
    };
    for (const auto& c : cases) {
        for (bool pretty : {false, true}) {
            auto back = SaveJson::Parse(SaveJson::ToText(c.record, pretty));
            // Stops the test here if there is no record, since the next line dereferences the
            // result.
            ASSERT_TRUE(back) << c.name;
            EXPECT_TRUE(*back == c.expected) << c.name << " pretty=" << pretty;
        }
    }
}

TEST(SaveJsonReading, AbsentMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // Names are matched by exact case, so the lower-case energy counts as unknown and Energy keeps
    // its default of 100. An unknown member may hold nested values and is skipped whole.
    auto d = SaveJson::Parse(R"({"Gem":7,"SomethingNew":{"x":[1,2]},"energy":3})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Gem, 7);
    EXPECT_EQ(d->Energy, 100);
    EXPECT_EQ(d->TowerSkin, "A");
    EXPECT_TRUE(d->IsAutoSignIn);
    auto levels =
        SaveJson::Parse(R"({"LevelInfos":[{"LevelId":4},{"Level":{"any":1},"IsCleared":true}]})");
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->LevelInfos.size(), 2u);
    EXPECT_EQ(levels->LevelInfos[0].LevelId, 4);
    EXPECT_FALSE(levels->LevelInfos[0].IsUnlocked);
    EXPECT_TRUE(levels->LevelInfos[1].IsCleared);
}

// A save written before the comfort settings existed still reads, and they take their defaults.
TEST(SaveJsonReading, ASaveWithoutTheComfortSettingsGivesTheirDefaults) {
    GameData older = FullRecord();
    auto j = nlohmann::ordered_json::parse(SaveJson::ToText(older, false));
    for (const char* name : {"InterfaceScale", "ShowDamageNumbers", "ReduceMotion"})
        ASSERT_EQ(j.erase(name), 1u) << name;
    auto d = SaveJson::Parse(j.dump());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->InterfaceScale, 100);
    EXPECT_TRUE(d->ShowDamageNumbers);
    EXPECT_FALSE(d->ReduceMotion);
    EXPECT_EQ(d->Gem, older.Gem);
    EXPECT_EQ(d->GameVersion, older.GameVersion);
    // Defaults are for absent members only. A member that is present with the wrong type is still
    // an error, and a flag does not accept 1 for true.
    EXPECT_THROW(SaveJson::Parse(R"({"InterfaceScale":"big"})"), SaveFormatError);
    EXPECT_THROW(SaveJson::Parse(R"({"ReduceMotion":1})"), SaveFormatError);
}

TEST(SaveJsonReading, NumbersInIntegerOrRealForm) {
    // An int field takes a real number if it is whole, so 5.0 reads as 5 and -0.0 as 0, while 1.5
    // is refused in the error test below. A real field also takes an integer.
    auto d = SaveJson::Parse(R"({"TotalPlayTimeInHours":3,"Gem":5.0,"Gold":-0.0})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->TotalPlayTimeInHours, 3.0);
    EXPECT_EQ(d->Gem, 5);
    EXPECT_EQ(d->Gold, 0);
    auto r = SaveJson::Parse(R"({"TotalPlayTimeInHours":2.5e-1})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->TotalPlayTimeInHours, 0.25);
}

TEST(SaveJsonReading, EmptyTextIsNoRecord) {
    // Empty text gives no record and does not throw, so a caller can tell a save that was never
    // written from a broken one. A single space already counts as broken.
    EXPECT_FALSE(SaveJson::Parse(""));
}

TEST(SaveJsonReading, AnythingButARecordOfTheRightTypesIsAnError) {
    // Covers a wrong top-level type, broken syntax, wrong member types and numbers that do not
    // fit. 2147483648 and -2147483649 lie one step outside the int range, and 1e400 is too large
    // for a double. In the last text, byte C3 announces a two-byte character but 28 cannot
    // continue it, so the UTF-8 is invalid.
    const char* bad[] = {
        "[]",
        "5",
        "\"text\"",
        "null",
        "{",
        "{\"Gem\":}",
        "{\"Gem\":1}garbage",
        " ",
        "{\"Gem\":\"5\"}",
        "{\"Gem\":true}",
        "{\"Gem\":1.5}",
        "{\"Gem\":1e20}",
        "{\"Gem\":2147483648}",
        "{\"Gold\":-2147483649}",
        "{\"IsNewGame\":1}",
        "{\"TowerSkin\":5}",
        "{\"TowerSkin\":null}",
        "{\"TotalPlayTimeInHours\":\"1\"}",
        "{\"TotalPlayTimeInHours\":1e400}",
        "{\"EncounterMonsterId\":{}}",
        "{\"EncounterMonsterId\":[\"a\"]}",
        "{\"AbilityUpgraded\":[5]}",
        "{\"AbilityUpgraded\":[{\"IsBought\":0}]}",
        "{\"LevelInfos\":[{\"LevelId\":\"1\"}]}",
        "{\"LevelInfos\":{}}",
        "{\"TowerSkin\":\"\xC3\x28\"}",
    };
    // Each text gets its own check, so one that is wrongly accepted does not hide the others.
    for (const char* text : bad) EXPECT_THROW(SaveJson::Parse(text), SaveFormatError) << text;
}

TEST(SaveJsonReading, WrongMemberLateInTheTextGivesNoPartialRecord) {
    // The caller gets an error, never a record that took over the members before the bad one.
    std::string text = SaveJson::ToText(FullRecord(), false);
    // The 19 is the length of the searched text with its quotes and colon. GameVersion is the 31st
    // of 34 members, so 30 good ones have been passed when the number turns up where a string
    // belongs.
    text.replace(text.find("\"GameVersion\":\"1.3\""), 19, "\"GameVersion\":13");
    EXPECT_THROW(SaveJson::Parse(text), SaveFormatError);
}

namespace {

// The text as the JSON library's tree dumps it: the form every stored save already has.
nlohmann::ordered_json LibraryTree(const GameData& d) {
    using Json = nlohmann::ordered_json;
    // Turns a list into a JSON array by calling element on each entry. Starting from Json::array()
    // matters for empty lists: a default Json value would be dumped as null instead of [].
    auto list = [](const auto& items, auto element) {
        Json a = Json::array();
        for (const auto& e : items) a.push_back(element(e));
        return a;
    };
    Json j = Json::object();
    // The ordered tree dumps members in the order of their first assignment, so these lines have
    // to stay in record order.
    j["Gem"] = d.Gem;
    j["Gold"] = d.Gold;
    j["Energy"] = d.Energy;
    j["IsNewGame"] = d.IsNewGame;
    j["IsShowUpgradeTut"] = d.IsShowUpgradeTut;
    j["IsAutoSignIn"] = d.IsAutoSignIn;
    j["IsOptOut"] = d.IsOptOut;
    j["EnableMusic"] = d.EnableMusic;
    j["EnableSound"] = d.EnableSound;
    j["EnableVib"] = d.EnableVib;
    j["AdGemPackWatchTime"] = d.AdGemPackWatchTime;
    j["AdGoldPackWatchTime"] = d.AdGoldPackWatchTime;
    j["AdEnergyPackWatchTime"] = d.AdEnergyPackWatchTime;
    j["TotalGemFreeDaily"] = d.TotalGemFreeDaily;
    j["TotalGoldFreeDaily"] = d.TotalGoldFreeDaily;
    j["TowerSkin"] = d.TowerSkin;
    j["EncounterMonsterId"] = list(d.EncounterMonsterId, [](int v) { return Json(v); });
    j["PlayerLevel"] = d.PlayerLevel;
    j["PlayerStage"] = d.PlayerStage;
    j["AbilityUpgraded"] = list(d.AbilityUpgraded, [](const AbilityTreeUpgraded& a) {
        Json o = Json::object();
        o["AbilityId"] = a.AbilityId;
        o["IsBought"] = a.IsBought;
        o["AbilitySubLevel"] = a.AbilitySubLevel;
        return o;
    });
    j["Level"] = d.Level;
    j["LevelInfos"] = list(d.LevelInfos, [](const LevelInfo& l) {
        Json o = Json::object();
        // Null whatever the pointer holds, because the level asset reference is not part of a
        // save.
        o["Level"] = nullptr;
        o["LevelId"] = l.LevelId;
        o["IsUnlocked"] = l.IsUnlocked;
        o["IsCleared"] = l.IsCleared;
        o["IsClearFullHP"] = l.IsClearFullHP;
        o["IsClearFast"] = l.IsClearFast;
        return o;
    });
    j["HighestLevelId"] = d.HighestLevelId;
    j["IsUnlockEndless"] = d.IsUnlockEndless;
    j["CurrentSaveVersion"] = d.CurrentSaveVersion;
    j["TotalDayLogin"] = d.TotalDayLogin;
    j["LastDayLogin"] = d.LastDayLogin;
    // Left to the library's own number formatting, which is the yardstick for the digits the
    // writer has to produce.
    j["TotalPlayTimeInHours"] = d.TotalPlayTimeInHours;
    j["LoginInSameDay"] = d.LoginInSameDay;
    j["EndlessSession"] = d.EndlessSession;
    j["GameVersion"] = d.GameVersion;
    j["InterfaceScale"] = d.InterfaceScale;
    j["ShowDamageNumbers"] = d.ShowDamageNumbers;
    j["ReduceMotion"] = d.ReduceMotion;
    return j;
}

}  // namespace

// The text is written straight to a buffer; every byte must stay what the library wrote before,
// or saves already on players' devices and the cloud would change form.
TEST(SaveJsonText, TextIsByteForByteTheLibrarysDump) {
    GameData odd = FullRecord();
    // The length is given because a string built from the bare literal would end at the NUL. The
    // other control characters check the escapes that have no short form.
    odd.AdGemPackWatchTime = std::string("nul \0 bell \a del \x7F esc \x1B", 23);
    // Three kinds of damage: a lead byte without its second byte, two bytes that never occur in
    // UTF-8, and a three-byte character cut off after two.
    odd.AdGoldPackWatchTime = "broken \xC3 \xFF\xFE utf-8 \xE2\x9C";
    // A four-byte character, and a slash, which is written unescaped while the backslash and the
    // quote are escaped.
    odd.AdEnergyPackWatchTime = "\xF0\x9F\x98\x80 slash / back \\ quote \"";
    // The control characters that have a two-character escape in JSON.
    odd.LastDayLogin = "\r\n\b\f\t";
    odd.TowerSkin = "";
    GameData big = FullRecord();
    // Makes the text long and varied: the flags change at different rhythms, and numbers come with
    // both signs and different digit counts. The monster ids run from -100000 up to 2267781.
    for (int i = 0; i < 300; ++i) {
        big.LevelInfos.push_back({nullptr, i, i % 2 == 0, i % 3 == 0, i % 5 == 0, i % 7 == 0});
        big.AbilityUpgraded.push_back({i, i % 2 == 1, -i});
        big.EncounterMonsterId.push_back(i * 7919 - 100000);
    }
    struct Case {
        const char* name;
        GameData record;
    };
    std::vector<Case> cases = {{"default", GameData{}},
                               {"every field set", FullRecord()},
                               {"limits", Extremes()},
                               {"escapes and broken UTF-8", odd},
                               {"long lists", big}};
    // Real numbers where two formatters could easily differ: a negative zero, a fraction needing
    // many digits, and sizes around the switch to exponent form. Comparing text matters for -0.0,
    // which equals 0.0 as a number but is written with its sign.
    for (double hours : {0.0, -0.0, 0.1, 1.0 / 3.0, 1e-7, 123456789.125, -2.5e-300, 1e21}) {
        GameData d;
        d.TotalPlayTimeInHours = hours;
        cases.push_back({"hours", d});
    }
    for (const auto& c : cases) {
        for (bool pretty : {false, true}) {
            const std::string expected = LibraryTree(c.record).dump(
                pretty ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            EXPECT_EQ(SaveJson::ToText(c.record, pretty), expected)
                << c.name << " pretty=" << pretty << " hours=" << c.record.TotalPlayTimeInHours;
        }
    }
}
