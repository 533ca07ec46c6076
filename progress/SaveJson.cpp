#include "progress/SaveJson.h"

#include <algorithm>
#include <charconv>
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

// Writes the record's text straight into one buffer, byte for byte what the JSON library's dump
// gives for the same tree (the format of every stored save), without building the tree first.
class Writer {
public:
    Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

    template <class F>
    void Object(F&& members) {
        Open('{');
        members();
        Close('}');
    }

    template <class T>
    void Member(const char* name, const T& value) {
        Next();
        out_ += '"';
        out_ += name;
        out_ += pretty_ ? "\": " : "\":";
        Value(value);
    }

    void Value(std::nullptr_t) { out_ += "null"; }
    void Value(bool v) { out_ += v ? "true" : "false"; }
    void Value(int v) {
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
    }
    // Rare enough to hand to the library, whose shortest round-trip form the files already hold.
    void Value(double v) { out_ += Json(v).dump(); }
    void Value(const std::string& v) {
        if (std::all_of(v.begin(), v.end(), Plain)) {
            out_ += '"';
            out_ += v;
            out_ += '"';
        } else {
            // Escapes, and invalid UTF-8 written with replacement characters rather than lost.
            out_ += Json(v).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    void Value(const AbilityTreeUpgraded& a) {
        Object([&] {
            Member("AbilityId", a.AbilityId);
            Member("IsBought", a.IsBought);
            Member("AbilitySubLevel", a.AbilitySubLevel);
        });
    }
    // The level asset is referred to, not stored: progress is matched to levels by LevelId.
    void Value(const LevelInfo& l) {
        Object([&] {
            Member("Level", nullptr);
            Member("LevelId", l.LevelId);
            Member("IsUnlocked", l.IsUnlocked);
            Member("IsCleared", l.IsCleared);
            Member("IsClearFullHP", l.IsClearFullHP);
            Member("IsClearFast", l.IsClearFast);
        });
    }
    template <class T>
    void Value(const std::vector<T>& list) {
        Open('[');
        for (const auto& e : list) {
            Next();
            Value(e);
        }
        Close(']');
    }

private:
    static bool Plain(char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    }
    void Open(char bracket) {
        out_ += bracket;
        first_ = true;
    }
    // Before each member or element: the comma, and in pretty form the line and its indent.
    void Next() {
        if (!first_) out_ += ',';
        if (pretty_) {
            if (first_) ++depth_;
            out_ += '\n';
            out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
        }
        first_ = false;
    }
    // An empty object or list closes on its own line, as "{}" or "[]".
    void Close(char bracket) {
        if (pretty_ && !first_) {
            --depth_;
            out_ += '\n';
            out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
        }
        out_ += bracket;
        first_ = false;
    }

    std::string& out_;
    bool pretty_;
    bool first_ = true;
    int depth_ = 0;
};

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
    std::string text;
    // A record of a few hundred levels and monsters fits without growing the buffer.
    text.reserve(1024 + 96 * data.LevelInfos.size() + 64 * data.AbilityUpgraded.size() +
                 12 * data.EncounterMonsterId.size());
    Writer w(text, pretty);
    w.Object([&] {
        ForEachField(data, [&](const char* name, const auto& field) { w.Member(name, field); });
    });
    return text;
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
