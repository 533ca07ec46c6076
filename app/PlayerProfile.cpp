/*
 * Carries a player's progress between JSON text and the live player record. Load finds the file
 * and hands its text to Parse, which checks the form alone; CheckAgainst then compares the entries
 * with an ability tree, so it has to be called separately once the tree is at hand. ApplyTo and
 * From copy to and from the player record, and ToJson writes the text form. Failures come back as
 * messages that name the file or the profile.
 */
#include "app/PlayerProfile.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/AbilityTreeData.h"
#include "core/PlayerResources.h"

namespace brindle_app {

using Quarlow::TowerDefense::AbilityTreeUpgraded;
using Json = nlohmann::json;

namespace {

// Goes by how the number is written: 3 passes, but 3.0 is read as floating point and is refused.
bool IsWholeNumber(const Json& j) {
    return j.is_number_integer() || j.is_number_unsigned();
}

}  // namespace

std::optional<PlayerProfile> PlayerProfile::Load(const std::string& nameOrFile,
                                                 const std::string& dataDir, std::string& error) {
    // The size test needs at least one character before the ending, so a bare ".json" counts as a
    // name, not a file.
    const bool isFile =
        nameOrFile.find('/') != std::string::npos ||
        (nameOrFile.size() > 5 && nameOrFile.compare(nameOrFile.size() - 5, 5, ".json") == 0);
    if (nameOrFile.empty()) {
        error = "the profile has no name";
        return std::nullopt;
    }
    const std::string path = isFile ? nameOrFile : dataDir + "/profiles/" + nameOrFile + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "no profile '" + nameOrFile + "' (" + path + " cannot be read)";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<PlayerProfile> profile = Parse(text.str(), path, error);
    // A profile that doesn't name itself gets the argument as its name, which for a file is the
    // path as given. CheckAgainst puts this name in its messages.
    if (profile && profile->name.empty()) profile->name = nameOrFile;
    return profile;
}

std::optional<PlayerProfile> PlayerProfile::Parse(const std::string& text, const std::string& where,
                                                  std::string& error) {
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The reader's own words say where the text breaks (line and column), without its tag.
        std::string why = e.what();
        // Cuts the library's leading "[json.exception...] " only when the message really starts
        // with it; other text is kept whole.
        if (const std::size_t tag = why.find("] ");
            why.rfind("[json.exception.", 0) == 0 && tag != std::string::npos)
            why.erase(0, tag + 2);
        error = where + ": malformed JSON: " + why;
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = where + ": a profile is one JSON object";
        return std::nullopt;
    }
    PlayerProfile p;
    // Strict on purpose: a misspelt key, or a known key whose value fails its test, falls through
    // to the error at the end. "about" is accepted and dropped. A key that is absent leaves its
    // optional empty, which ApplyTo takes as "leave the player's own value".
    for (const auto& [key, value] : j.items()) {
        if (key == "about" && value.is_string()) {
            continue;
        } else if (key == "name" && value.is_string()) {
            p.name = value.get<std::string>();
        } else if (key == "Gold" && IsWholeNumber(value) && value.get<long long>() >= 0 &&
                   value.get<long long>() <= INT_MAX) {
            // The range was tested as long long first, so this conversion can't overflow:
            // 2147483648 or -1 ends in the error branch instead.
            p.Gold = value.get<int>();
        } else if (key == "Levels" && value.is_string()) {
            p.Levels = value.get<std::string>();
        } else if (key == "TowerSkin" && value.is_string()) {
            p.TowerSkin = value.get<std::string>();
        } else if (key == "AbilityUpgraded" && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& e = value[i];
                const std::string at = where + ": AbilityUpgraded[" + std::to_string(i) + "]";
                // The order matters: contains comes before the lookup, because indexing a const
                // JSON object with a missing key is undefined.
                if (!e.is_object() || !e.contains("AbilityId") || !IsWholeNumber(e["AbilityId"])) {
                    error = at + " needs a whole-number AbilityId";
                    return std::nullopt;
                }
                // Keys left out of the entry keep the defaults of this type.
                AbilityTreeUpgraded r;
                r.AbilityId = e["AbilityId"].get<int>();
                if (e.contains("AbilitySubLevel")) {
                    if (!IsWholeNumber(e["AbilitySubLevel"]) ||
                        e["AbilitySubLevel"].get<long long>() < 0) {
                        error = at + ": AbilitySubLevel is a whole number, 0 or more";
                        return std::nullopt;
                    }
                    r.AbilitySubLevel = e["AbilitySubLevel"].get<int>();
                }
                if (e.contains("IsBought")) {
                    if (!e["IsBought"].is_boolean()) {
                        error = at + ": IsBought is true or false";
                        return std::nullopt;
                    }
                    r.IsBought = e["IsBought"].get<bool>();
                }
                p.AbilityUpgraded.push_back(r);
            }
        } else {
            error = where + ": '" + key + "' is not a profile field or has the wrong kind of value";
            return std::nullopt;
        }
    }
    return p;
}

std::string PlayerProfile::CheckAgainst(
    const Quarlow::TowerDefense::AbilityTreeDataList* tree) const {
    // With nothing owned there is nothing to look up, so a null tree is accepted here.
    if (AbilityUpgraded.empty()) return "";
    if (!tree)
        return "profile '" + name + "' owns ability-tree entries, but the content has no tree";
    std::set<int> seen;
    for (const AbilityTreeUpgraded& r : AbilityUpgraded) {
        const std::string which = "profile '" + name + "': entry " + std::to_string(r.AbilityId);
        const Quarlow::TowerDefense::AbilityTreeData* data = tree->Find(r.AbilityId);
        if (!data) return which + " is not in the ability tree";
        // insert reports false for an id already in the set, which catches a repeat wherever it
        // stands in the list.
        if (!seen.insert(r.AbilityId).second) return which + " is listed twice";
        if (r.AbilitySubLevel > data->SubLevels())
            return which + " has " + std::to_string(data->SubLevels()) + " sub-levels, not " +
                   std::to_string(r.AbilitySubLevel);
        // IsBought must agree with the sub-level. With 3 sub-levels, 3 needs true and 2 needs
        // false. An entry without sub-levels is complete as soon as it is listed, so it needs
        // true; the check above has already held its sub-level to 0.
        const bool complete = data->SubLevels() == 0 || r.AbilitySubLevel == data->SubLevels();
        if (r.IsBought != complete)
            return which + (complete
                                ? " is complete at that sub-level: IsBought must be true"
                                : " is not complete at that sub-level: IsBought must be false");
    }
    return "";
}

// The owned list is replaced outright, even by an empty one, while gold and skin change only when
// the profile sets them. A Gold of 0 counts as set.
void PlayerProfile::ApplyTo(PlayerResources& player) const {
    player.AbilityUpgraded = AbilityUpgraded;
    if (Gold) player.Gold = *Gold;
    if (TowerSkin) player.TowerSkin = *TowerSkin;
}

// Gold and skin are always set here, so applying the result overwrites both. The name stays empty,
// and ToJson then leaves it out.
PlayerProfile PlayerProfile::From(const PlayerResources& player) {
    PlayerProfile p;
    p.AbilityUpgraded = player.AbilityUpgraded;
    p.Gold = player.Gold;
    p.TowerSkin = player.TowerSkin;
    return p;
}

std::string PlayerProfile::ToJson() const {
    // The ordered type keeps keys in the order they are added, where the plain one would sort
    // them.
    nlohmann::ordered_json j;
    if (!name.empty()) j["name"] = name;
    // Made an array up front so that an empty list is written as [] and not null, which Parse
    // would refuse.
    nlohmann::ordered_json owned = nlohmann::ordered_json::array();
    for (const AbilityTreeUpgraded& r : AbilityUpgraded)
        owned.push_back({{"AbilityId", r.AbilityId},
                         {"IsBought", r.IsBought},
                         {"AbilitySubLevel", r.AbilitySubLevel}});
    j["AbilityUpgraded"] = std::move(owned);
    if (Gold) j["Gold"] = *Gold;
    if (TowerSkin) j["TowerSkin"] = *TowerSkin;
    return j.dump();
}

}  // namespace brindle_app
