/*
 * Gives each picture name the content uses a verdict, an empty string or the reason it fails, and
 * reports the failing ones at the places that name them. The verdicts are cached by name, so the
 * disk is asked once per name, while problems are listed per file and pointer.
 */
#include "engine/content/PictureRule.h"

#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/content/ContentDatabase.h"
#include "engine/render/IconArt.h"

namespace engine::content {

std::vector<Problem> CheckPictures(const ContentDatabase& db, const std::string& artDir,
                                   const std::function<bool(const std::string&)>& hasLook,
                                   const std::vector<std::string>& awaited) {
    std::vector<Problem> out;
    const std::set<std::string> later(awaited.begin(), awaited.end());
    // What each name has, found once however often it is named.
    std::map<std::string, std::string> verdicts;  // "" is fine
    // The returned reference stays valid while more names are added, as std::map does not move its
    // entries.
    auto verdict = [&](const std::string& name) -> const std::string& {
        auto it = verdicts.find(name);
        if (it != verdicts.end()) return it->second;
        std::error_code ec;
        std::string why;
        const std::string svg = icon_art::SvgPath(artDir, name);
        // A PNG settles the matter, and an SVG beside it is not looked at. An SVG that fails its
        // test is reported even if the name has a look or is awaited. With `ec`, a file system
        // error counts as no file instead of throwing.
        if (std::filesystem::is_regular_file(icon_art::PngPath(artDir, name), ec)) {
        } else if (std::filesystem::is_regular_file(svg, ec)) {
            if (!icon_art::LooksLikeSvg(svg)) why = "art/icons/" + name + ".svg is not an SVG file";
        } else if (!(hasLook && hasLook(name)) && !later.count(name)) {
            why = "no picture '" + name + "': no art/icons/" + name + ".svg, art/" + name +
                  ".png, look or colour (art/colours.json) of that name";
        }
        return verdicts.emplace(name, why).first->second;
    };
    std::set<std::tuple<std::string, std::string>> seen;
    for (const PictureUse& use : db.pictures()) {
        const std::string& why = verdict(use.name);
        if (why.empty() || !seen.emplace(use.file, use.pointer).second) continue;
        out.push_back({use.file, use.pointer, why});
    }
    return out;
}

}  // namespace engine::content
