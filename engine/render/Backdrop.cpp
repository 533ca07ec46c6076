/*
 * Turns JSON backdrop descriptions into table entries, storing a backdrop only when nothing in its
 * text was faulty. LoadDirectory passes each .json file to LoadText, which first gives the same
 * text to the look table, so that layers can name looks defined beside them, and then runs a
 * Reader over the members. The Reader records a problem and carries on, so one load can report
 * many mistakes. A single problem is enough to put the name on the refused list instead of in the
 * table.
 */
#include "engine/render/Backdrop.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/LookTable.h"

namespace engine {

namespace {

using content::PointerAppend;
using content::Problem;
using nlohmann::json;

// Reads one backdrop's members, collecting every problem; ok stays false after any of them.
class Reader {
public:
    // Holds references only, so the file name, the look table and the problem list must outlive
    // the reader.
    Reader(const std::string& file, const LookTable& looks, std::vector<Problem>& problems)
        : file_(file), looks_(looks), problems_(problems) {}

    bool ok = true;

    void Fail(const std::string& pointer, const std::string& message) {
        problems_.push_back({file_, pointer, message});
        ok = false;
    }

    // An absent optional colour leaves `out` as it was, so the caller's default stands; a
    // malformed one is a problem even when optional.
    void ReadColor(const json& o, const char* key, const std::string& at, Color& out,
                   bool required) {
        auto it = o.find(key);
        if (it == o.end()) {
            if (required) Fail(PointerAppend(at, key), "missing: a colour \"#rrggbb\"");
            return;
        }
        // The type test comes first because get throws on a value that is not a string.
        if (!it->is_string() || !LookTable::ParseColor(it->get<std::string>(), out))
            Fail(PointerAppend(at, key), "a colour is \"#rrggbb\" or \"#rrggbbaa\"");
    }

    // [top, horizon]
    void ReadGradient(const json& o, const char* key, const std::string& at, Color& top,
                      Color& horizon, bool required) {
        auto it = o.find(key);
        const std::string p = PointerAppend(at, key);
        if (it == o.end()) {
            if (required) Fail(p, "missing: [top colour, horizon colour]");
            return;
        }
        // The size is checked before the elements are touched. A bad horizon may leave `top`
        // already overwritten, which does no harm since the failure keeps the whole backdrop out
        // of the table.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_string() || !(*it)[1].is_string() ||
            !LookTable::ParseColor((*it)[0].get<std::string>(), top) ||
            !LookTable::ParseColor((*it)[1].get<std::string>(), horizon))
            Fail(p, "expected [top colour, horizon colour], each \"#rrggbb\"");
    }

    // Returns the fallback silently when the member is absent, and with a recorded problem when it
    // is no number or out of range, so callers can go on reading. Both limits are allowed: for 0
    // to 1, the value 1 passes and 1.5 is reported. The fallback itself is not checked.
    float Number(const json& o, const char* key, const std::string& at, float fallback, float min,
                 float max) {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number()) {
            Fail(PointerAppend(at, key), "a number");
            return fallback;
        }
        const float v = it->get<float>();
        if (v < min || v > max) {
            Fail(PointerAppend(at, key), "out of range [" + Text(min) + ", " + Text(max) + "]");
            return fallback;
        }
        return v;
    }

    // An entry that is not an object is skipped, while one with bad members is still appended;
    // either way ok is false by then. An empty list passes even when the list is required.
    void ReadLayers(const json& o, const char* key, const std::string& at,
                    std::vector<BackdropLayer>& out, bool required) {
        auto it = o.find(key);
        const std::string p = PointerAppend(at, key);
        if (it == o.end()) {
            if (required) Fail(p, "missing: a list of layers, far ones first");
            return;
        }
        if (!it->is_array()) {
            Fail(p, "a list of layers");
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& l = (*it)[i];
            const std::string li = PointerAppend(p, i);
            if (!l.is_object()) {
                Fail(li, "a layer is an object");
                continue;
            }
            BackdropLayer layer;
            auto look = l.find("look");
            if (look == l.end() || !look->is_string() || look->get<std::string>().empty()) {
                Fail(PointerAppend(li, "look"), "missing: the name of the look drawn");
            } else {
                layer.look = look->get<std::string>();
                // Finds looks of the same file too, because LoadText loads them before any layer
                // is read.
                if (!looks_.Find(layer.look))
                    Fail(PointerAppend(li, "look"),
                         "unknown look \"" + layer.look + "\" (in art/looks or this file)");
            }
            layer.depth = Number(l, "depth", li, layer.depth, 0, 1);
            layer.spacing = Number(l, "spacing", li, 0, 0, 1000);
            // The range check alone would let 0.05 through; exactly 0 stays allowed and means a
            // single copy.
            if (layer.spacing > 0 && layer.spacing < 0.1f)
                Fail(PointerAppend(li, "spacing"), "0 (one copy) or at least 0.1");
            layer.x = Number(l, "x", li, 0, -1000, 1000);
            layer.y = Number(l, "y", li, 0, -1000, 1000);
            layer.drift = Number(l, "drift", li, 0, -100, 100);
            layer.jitter = Number(l, "jitter", li, 0, 0, 1000);
            layer.density = Number(l, "density", li, 1, 0, 1);
            if (auto s = l.find("scale"); s != l.end()) {
                // Each test guards the ones after it. [0.8, 1.2] and [1, 1] pass; [0, 1] and [1.2,
                // 0.8] are refused.
                if (!s->is_array() || s->size() != 2 || !(*s)[0].is_number() ||
                    !(*s)[1].is_number() || (*s)[0].get<float>() <= 0 ||
                    (*s)[1].get<float>() < (*s)[0].get<float>()) {
                    Fail(PointerAppend(li, "scale"), "expected [smallest, largest], above 0");
                } else {
                    layer.scaleMin = (*s)[0].get<float>();
                    layer.scaleMax = (*s)[1].get<float>();
                }
            }
            if (auto m = l.find("mirror"); m != l.end()) {
                if (m->is_boolean()) {
                    layer.mirror = m->get<bool>();
                } else {
                    Fail(PointerAppend(li, "mirror"), "true or false");
                }
            }
            // Without this a misspelt optional member would silently take its default.
            for (const auto& [member, value] : l.items())
                if (!Known(member)) Fail(PointerAppend(li, member), "unknown member");
            out.push_back(std::move(layer));
        }
    }

private:
    // Must list every member ReadLayers reads: one missing here is reported as unknown in each
    // layer that uses it.
    static bool Known(const std::string& member) {
        static const char* const names[] = {"look",  "depth",  "spacing", "x",     "y",
                                            "drift", "jitter", "density", "scale", "mirror"};
        return std::find(std::begin(names), std::end(names), member) != std::end(names);
    }
    // Stream output drops trailing zeros, so a limit reads "1000" and not "1000.000000".
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const std::string& file_;
    const LookTable& looks_;
    std::vector<Problem>& problems_;
};

}  // namespace

// True when the table gained at least one name; refused files alone do not make it false, so
// callers learn of them from the problems.
bool BackdropTable::LoadDirectory(const std::string& root, LookTable& looks) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    const fs::path folder = fs::path(root) / FOLDER;
    // The error_code overloads make an unreadable folder end the loop and be reported below
    // instead of throwing.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        problems_.push_back({FOLDER, "", "the backdrop folder cannot be read"});
        return false;
    }
    // Directory order is unspecified; sorting makes the load order and the order of problems
    // repeatable.
    std::sort(files.begin(), files.end());
    const std::size_t before = backdrops_.size();
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        // The file name without its extension becomes the backdrop's name. A file that cannot be
        // opened arrives as empty text, which LoadText refuses as invalid JSON.
        LoadText(f.stem().string(), text.str(), std::string(FOLDER) + "/" + f.filename().string(),
                 looks);
    }
    return backdrops_.size() > before;
}

bool BackdropTable::LoadText(const std::string& name, const std::string& text,
                             const std::string& file, LookTable& looks) {
    // With exceptions turned off, a syntax error yields a discarded value, tested next.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("backdrop") ||
        !doc["backdrop"].is_object()) {
        problems_.push_back({file, "", "expected {\"backdrop\": {...}, \"looks\": {...}}"});
        refused_.push_back(name);
        return false;
    }
    Reader r(file, looks, problems_);
    if (doc.contains("looks")) {
        // The look table's problems pile up over several files; only those from this index on
        // belong to this text.
        const std::size_t had = looks.problems().size();
        if (!looks.LoadText(text, file)) r.Fail("/looks", "no look could be read");
        // The look table words its problems "<file>: /looks/<name>: <what>".
        for (std::size_t i = had; i < looks.problems().size(); ++i) {
            std::string p = looks.problems()[i];
            // For file "a.json", "a.json: /looks/tree: bad size" becomes pointer "/looks/tree" and
            // message "bad size". Only the first ": " splits, so later ones stay in the message.
            if (p.rfind(file + ": ", 0) == 0) p = p.substr(file.size() + 2);
            const std::size_t colon = p.find(": ");
            if (colon != std::string::npos) {
                r.Fail(p.substr(0, colon), p.substr(colon + 2));
            } else {
                r.Fail("/looks", p);
            }
        }
    }
    const json& b = doc["backdrop"];
    Backdrop backdrop;
    r.ReadGradient(b, "sky", "/backdrop", backdrop.skyTop, backdrop.skyHorizon, true);
    // Without a boss sky of its own, the usual sky at dusk.
    backdrop.bossSkyTop = Color::Lerp(backdrop.skyTop, {0.12f, 0.06f, 0.14f, 1}, 0.7f);
    backdrop.bossSkyHorizon = Color::Lerp(backdrop.skyHorizon, {0.5f, 0.2f, 0.2f, 1}, 0.6f);
    // Has to follow the two blends, which it overwrites when the file gives its own boss sky; they
    // in turn need the sky read first.
    r.ReadGradient(b, "bossSky", "/backdrop", backdrop.bossSkyTop, backdrop.bossSkyHorizon, false);
    r.ReadColor(b, "bossShade", "/backdrop", backdrop.bossShade, false);
    r.ReadLayers(b, "layers", "/backdrop", backdrop.layers, true);
    auto g = b.find("ground");
    if (g == b.end() || !g->is_object()) {
        r.Fail("/backdrop/ground", "missing: {\"top\", \"bottom\", \"edge\" colours, details}");
    } else {
        r.ReadColor(*g, "top", "/backdrop/ground", backdrop.groundTop, true);
        r.ReadColor(*g, "bottom", "/backdrop/ground", backdrop.groundBottom, true);
        r.ReadColor(*g, "edge", "/backdrop/ground", backdrop.groundEdge, true);
        backdrop.edgeHeight = r.Number(*g, "edgeHeight", "/backdrop/ground", 0.12f, 0, 5);
        r.ReadLayers(*g, "details", "/backdrop/ground", backdrop.groundDetails, false);
    }
    // Tested only at the end, so that every section has reported its problems.
    if (!r.ok) {
        refused_.push_back(name);
        return false;
    }
    // Replaces an earlier backdrop of the same name; a refused reload returns above and leaves the
    // earlier one in place.
    backdrops_[name] = std::move(backdrop);
    return true;
}

// Null for an unknown name. The pointer leads into the table itself, so loading the same name
// again changes what it shows.
const Backdrop* BackdropTable::Find(const std::string& name) const {
    auto it = backdrops_.find(name);
    return it != backdrops_.end() ? &it->second : nullptr;
}

// Can be true for a name that Find also knows, when one load of it succeeded and another failed.
bool BackdropTable::Refused(const std::string& name) const {
    return std::find(refused_.begin(), refused_.end(), name) != refused_.end();
}

}  // namespace engine
