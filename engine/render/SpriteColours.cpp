/*
 * Loads a JSON object of sprite names into a colour map, passing each value to
 * LookTable::ParseColor and keeping the good entries when others fail.
 */
#include "engine/render/SpriteColours.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/LookTable.h"

namespace engine {

std::map<std::string, Color> ReadSpriteColours(const std::string& artDir,
                                               std::vector<std::string>* problems) {
    std::map<std::string, Color> colours;
    const std::string path = artDir + "/colours.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return colours;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, bad JSON comes back as a discarded value, which the check
    // below catches.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back("art/colours.json: " + what);
    };
    if (j.is_discarded() || !j.is_object()) {
        problem("is not one JSON object of sprite names and colours");
        return colours;
    }
    for (const auto& [name, value] : j.items()) {
        Color c;
        // The type test must come first, because get<std::string>() throws on a value that is not
        // a string.
        if (!value.is_string() || !LookTable::ParseColor(value.get<std::string>(), c)) {
            problem("/" + name + ": a colour is \"#rrggbb\" or \"#rrggbbaa\"");
            continue;
        }
        colours[name] = c;
    }
    return colours;
}

}  // namespace engine
