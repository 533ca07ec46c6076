/*
 * Builds the paths of widget pictures below an art folder and reads the two JSON files that
 * describe them. ReadSlices and ReadAwaited both go through ReadArtJson, which parses the file and
 * gives the name used in problem lines; each then checks entry by entry, reports a bad one under
 * its JSON pointer and goes on, so one mistake does not cost the rest. With a null problems list,
 * bad entries are dropped silently. LooksLikeSvg stands apart and judges a file by its content,
 * not its extension.
 */
#include "engine/render/IconArt.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/Problem.h"

namespace engine::icon_art {

namespace {

constexpr const char* SLICES_FILE = "icons/slices.json";
constexpr const char* AWAITED_FILE = "icons/awaited.json";
constexpr std::size_t SNIFF_BYTES = 4096;

// A single number sets all four sides, so 24 gives {24, 24, 24, 24}; a list must hold exactly
// four. A failure partway leaves `out` partly written, so the caller must drop it on false, as
// ReadSlices does.
bool ReadBorder(const nlohmann::json& j, SliceBorder& out) {
    auto number = [](const nlohmann::json& v, float& f) {
        // The type test comes first because get<double> throws on a string or a list.
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 4096) return false;
        f = v.get<float>();
        return true;
    };
    if (j.is_number()) {
        float f = 0;
        if (!number(j, f)) return false;
        out = {f, f, f, f};
        return true;
    }
    if (!j.is_array() || j.size() != 4) return false;
    return number(j[0], out.left) && number(j[1], out.top) && number(j[2], out.right) &&
           number(j[3], out.bottom);
}

}  // namespace

std::string PngPath(const std::string& artDir, const std::string& name) {
    return artDir + "/" + name + ".png";
}

std::string SvgPath(const std::string& artDir, const std::string& name) {
    return artDir + "/icons/" + name + ".svg";
}

std::string SlicesPath(const std::string& artDir) {
    return artDir + "/" + SLICES_FILE;
}

bool LooksLikeSvg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(SNIFF_BYTES, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut back to the bytes really read, so that the scan of a short file does not run into the
    // zero padding.
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t i = 0;
    // A UTF-8 byte order mark is stepped over; it is not whitespace and would end the scan with
    // false.
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    // Whitespace, an XML declaration, comments and a doctype may come before the root element.
    while (i < head.size()) {
        // isspace is undefined for negative values, which a plain char may hold for non-ASCII
        // bytes.
        if (std::isspace(static_cast<unsigned char>(head[i]))) {
            ++i;
        } else if (head.compare(i, 4, "<svg") == 0) {
            return true;
        } else if (head.compare(i, 4, "<!--") == 0) {
            // Comments are matched before the "<!" case below, which stops at the first '>' and
            // would end inside "<!-- a > b -->". A comment that does not close within the bytes
            // read gives false.
            const std::size_t end = head.find("-->", i + 4);
            if (end == std::string::npos) return false;
            i = end + 3;
        } else if (head.compare(i, 2, "<?") == 0 || head.compare(i, 2, "<!") == 0) {
            const std::size_t end = head.find('>', i + 2);
            if (end == std::string::npos) return false;
            i = end + 1;
        } else {
            return false;
        }
    }
    // Reached when the bytes run out before a root element, as with an empty file.
    return false;
}

namespace {

// The art file's JSON, or null (a missing file is no problem; a broken one is).
bool ReadArtJson(const std::string& artDir, const char* relative, nlohmann::json& doc,
                 std::string& file, std::vector<std::string>* problems) {
    const std::string path = artDir + "/" + relative;
    // Only the last part of the folder goes into the name: "data/art" gives
    // "art/icons/slices.json".
    file = std::filesystem::path(artDir).filename().string() + "/" + relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception&) {
        if (problems) problems->push_back(content::Problem{file, "", "malformed JSON"}.ToString());
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ReadAwaited(const std::string& artDir,
                                     std::vector<std::string>* problems) {
    std::vector<std::string> out;
    nlohmann::json doc;
    std::string file;
    if (!ReadArtJson(artDir, AWAITED_FILE, doc, file, problems)) return out;
    auto report = [&](const std::string& pointer, const std::string& message) {
        if (problems) problems->push_back(content::Problem{file, pointer, message}.ToString());
    };
    if (!doc.is_array()) {
        report("", "expected a list of picture names");
        return out;
    }
    std::error_code ec;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string at = content::PointerAppend("", i);
        if (!doc[i].is_string() || doc[i].get_ref<const std::string&>().empty()) {
            report(at, "expected a picture name");
            continue;
        }
        const std::string& name = doc[i].get_ref<const std::string&>();
        // Either kind of picture makes the entry stale. It is reported and also left out of the
        // result, so the names returned are those with neither file.
        if (std::filesystem::is_regular_file(SvgPath(artDir, name), ec) ||
            std::filesystem::is_regular_file(PngPath(artDir, name), ec)) {
            report(at, "'" + name + "' is drawn now: take it off the list");
            continue;
        }
        out.push_back(name);
    }
    return out;
}

std::map<std::string, SliceBorder> ReadSlices(const std::string& artDir,
                                              std::vector<std::string>* problems) {
    std::map<std::string, SliceBorder> out;
    nlohmann::json doc;
    std::string file;
    if (!ReadArtJson(artDir, SLICES_FILE, doc, file, problems)) return out;
    auto report = [&](const std::string& pointer, const std::string& message) {
        if (problems) problems->push_back(content::Problem{file, pointer, message}.ToString());
    };
    if (!doc.is_object()) {
        report("", "expected an object of picture names");
        return out;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string at = content::PointerAppend("", it.key());
        SliceBorder border;
        if (!ReadBorder(*it, border)) {
            report(at, "expected a border size or [left, top, right, bottom], 0 to 4096");
            continue;
        }
        std::error_code ec;
        // Only the SVG counts here: a name that has just a PNG is reported and gets no slices.
        if (!std::filesystem::is_regular_file(SvgPath(artDir, it.key()), ec)) {
            report(at, "no picture icons/" + it.key() + ".svg to slice");
            continue;
        }
        out[it.key()] = border;
    }
    return out;
}

}  // namespace engine::icon_art
