#include "progress/SaveJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace GameSave {

namespace {

using Json = nlohmann::ordered_json;
// Reading needs no member order; the sorted form finds members faster.
using In = nlohmann::json;
using Quarlow::TowerDefense::AbilityTreeUpgraded;
using Quarlow::TowerDefense::LevelInfo;

// Both directions walk the fields in this one order, which is the member order of the text.
template <class Record, class F>
void ForEachField(Record& d, F&& f) {
    f("Gem", d.Gem);
    f("Gold", d.Gold);
    f("Energy", d.Energy);
    f("IsNewGame", d.IsNewGame);
    f("IsShowUpgradeTut", d.IsShowUpgradeTut);
    f("IsAutoSignIn", d.IsAutoSignIn);
    f("IsOptOut", d.IsOptOut);
    f("EnableMusic", d.EnableMusic);
    f("EnableSound", d.EnableSound);
    f("EnableVib", d.EnableVib);
    f("AdGemPackWatchTime", d.AdGemPackWatchTime);
    f("AdGoldPackWatchTime", d.AdGoldPackWatchTime);
    f("AdEnergyPackWatchTime", d.AdEnergyPackWatchTime);
    f("TotalGemFreeDaily", d.TotalGemFreeDaily);
    f("TotalGoldFreeDaily", d.TotalGoldFreeDaily);
    f("TowerSkin", d.TowerSkin);
    f("EncounterMonsterId", d.EncounterMonsterId);
    f("PlayerLevel", d.PlayerLevel);
    f("PlayerStage", d.PlayerStage);
    f("AbilityUpgraded", d.AbilityUpgraded);
    f("Level", d.Level);
    f("LevelInfos", d.LevelInfos);
    f("HighestLevelId", d.HighestLevelId);
    f("IsUnlockEndless", d.IsUnlockEndless);
    f("CurrentSaveVersion", d.CurrentSaveVersion);
    f("TotalDayLogin", d.TotalDayLogin);
    f("LastDayLogin", d.LastDayLogin);
    f("TotalPlayTimeInHours", d.TotalPlayTimeInHours);
    f("LoginInSameDay", d.LoginInSameDay);
    f("EndlessSession", d.EndlessSession);
    f("GameVersion", d.GameVersion);
    f("InterfaceScale", d.InterfaceScale);
    f("ShowDamageNumbers", d.ShowDamageNumbers);
    f("ReduceMotion", d.ReduceMotion);
}

Json ToJson(int v) {
    return v;
}
Json ToJson(bool v) {
    return v;
}
Json ToJson(double v) {
    return v;
}
Json ToJson(const std::string& v) {
    return v;
}

Json ToJson(const AbilityTreeUpgraded& a) {
    Json j = Json::object();
    j["AbilityId"] = a.AbilityId;
    j["IsBought"] = a.IsBought;
    j["AbilitySubLevel"] = a.AbilitySubLevel;
    return j;
}

// The level asset is referred to, not stored: progress is matched to levels by LevelId.
Json ToJson(const LevelInfo& l) {
    Json j = Json::object();
    j["Level"] = nullptr;
    j["LevelId"] = l.LevelId;
    j["IsUnlocked"] = l.IsUnlocked;
    j["IsCleared"] = l.IsCleared;
    j["IsClearFullHP"] = l.IsClearFullHP;
    j["IsClearFast"] = l.IsClearFast;
    return j;
}

template <class T>
Json ToJson(const std::vector<T>& list) {
    Json j = Json::array();
    for (const auto& e : list) j.push_back(ToJson(e));
    return j;
}

// Where a member sits in the text, spelt out only when it is wrong.
struct Where {
    const Where* parent = nullptr;
    const char* name = nullptr;
    std::size_t index = 0;
    std::string Text() const {
        std::string up = parent ? parent->Text() : "";
        return up + "/" + (name ? std::string(name) : std::to_string(index));
    }
};

[[noreturn]] void Wrong(const Where& where, const char* expected, const In& j) {
    throw SaveFormatError(where.Text() + ": expected " + expected + ", found " + j.type_name());
}

void Read(const In& j, const Where& where, int& out) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                throw SaveFormatError(where.Text() + ": integer out of range");
            out = static_cast<int>(u);
            return;
        }
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            throw SaveFormatError(where.Text() + ": integer out of range");
        out = static_cast<int>(i);
        return;
    }
    // A whole number written in real form (5.0) is still that number.
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return;
        }
    }
    Wrong(where, "an integer", j);
}

void Read(const In& j, const Where& where, bool& out) {
    if (!j.is_boolean()) Wrong(where, "true or false", j);
    out = j.get<bool>();
}

void Read(const In& j, const Where& where, double& out) {
    // An out-of-range number would read as infinity, which the text cannot hold on the next save.
    if (!j.is_number() || !std::isfinite(j.get<double>())) Wrong(where, "a finite number", j);
    out = j.get<double>();
}

void Read(const In& j, const Where& where, std::string& out) {
    if (!j.is_string()) Wrong(where, "text", j);
    out = j.get<std::string>();
}

template <class F>
void ReadObject(const In& j, const Where& where, F&& members) {
    if (!j.is_object()) Wrong(where, "an object", j);
    members([&](const char* name, auto& field) {
        auto it = j.find(name);
        if (it != j.end()) Read(*it, Where{&where, name}, field);
    });
}

void Read(const In& j, const Where& where, AbilityTreeUpgraded& out) {
    ReadObject(j, where, [&](auto&& f) {
        f("AbilityId", out.AbilityId);
        f("IsBought", out.IsBought);
        f("AbilitySubLevel", out.AbilitySubLevel);
    });
}

void Read(const In& j, const Where& where, LevelInfo& out) {
    ReadObject(j, where, [&](auto&& f) {
        f("LevelId", out.LevelId);
        f("IsUnlocked", out.IsUnlocked);
        f("IsCleared", out.IsCleared);
        f("IsClearFullHP", out.IsClearFullHP);
        f("IsClearFast", out.IsClearFast);
    });
}

template <class T>
void Read(const In& j, const Where& where, std::vector<T>& out) {
    if (!j.is_array()) Wrong(where, "an array", j);
    std::vector<T> list;
    list.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        T element{};
        Read(j[i], Where{&where, nullptr, i}, element);
        list.push_back(std::move(element));
    }
    out = std::move(list);
}

}  // namespace

std::string SaveJson::ToText(const GameData& data, bool pretty) {
    Json j = Json::object();
    ForEachField(data, [&](const char* name, const auto& field) { j[name] = ToJson(field); });
    // Texts that are not valid UTF-8 are written with replacement characters rather than lost.
    return j.dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GameData> SaveJson::Parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    In j;
    try {
        j = In::parse(text.begin(), text.end());
    } catch (const In::exception& e) {
        throw SaveFormatError(e.what());
    }
    if (!j.is_object()) Wrong(Where{nullptr, "record"}, "an object", j);
    GameData data;
    ForEachField(data, [&](const char* name, auto& field) {
        auto it = j.find(name);
        if (it != j.end()) Read(*it, Where{nullptr, name}, field);
    });
    return data;
}

}  // namespace GameSave
