/*
 * Reads looks (shapes, colours and motions) from JSON and works out how a look is posed at a given
 * moment of an animation. LoadDirectory hands each file's text to LoadText, which builds a look in
 * a local object and stores it under its name at the end, so looks stored before can serve as
 * bases and a repeated name replaces the earlier look. Motions and shapes are tied to animations
 * by name patterns: MotionFor picks the one motion that Pose applies, and ShapeShown tells whether
 * a shape appears, both using NameMatches.
 */
#include "engine/render/LookTable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;
constexpr float PI = 3.14159265f;

// `minCount` is a lower bound, so a longer list passes and the caller may read the extra numbers,
// as a line does for its width. On false, `out` may hold old or partial values and must not be
// used.
bool Numbers(const json& v, std::size_t minCount, std::vector<float>& out) {
    if (!v.is_array() || v.size() < minCount) return false;
    out.clear();
    for (const json& n : v) {
        if (!n.is_number()) return false;
        out.push_back(n.get<float>());
    }
    return true;
}

// A value of the wrong type counts as missing: the fallback is used and no problem is reported.
float Num(const json& o, const char* key, float fallback) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

bool LookTable::NameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*") return true;
    // The star counts only at the end: "attack*" matches "attack" and "attack_left", but not
    // "att", which is shorter than the prefix.
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == name;
}

bool LookTable::ParseColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    // The digits at i + 1 and i + 2 make channel i / 2. "#ff8000" gives 1, 128/255 and 0, with
    // alpha left at 1; nine characters add a fourth round for alpha.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int v = 0;
        for (std::size_t k = 1; k <= 2; ++k) {
            const char ch = text[i + k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c[i / 2] = v / 255.0f;
    }
    // Written only on success, so after a bad colour LoadText still adds the shape, in its default
    // colour.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// An exact name beats any pattern, and null means that not even "*" is there. The pointer leads
// into `motions`, so it must not outlive the look or that entry.
const LookMotion* Look::MotionFor(const std::string& animation) const {
    if (auto it = motions.find(animation); it != motions.end()) return &it->second;
    // The longest matching prefix wins, "*" last.
    const LookMotion* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [key, motion] : motions) {
        // With "attack*" and "attack_heavy*", the animation "attack_heavy_2" takes the second,
        // whatever the order of the keys.
        if (key == "*" || key.back() != '*' || !LookTable::NameMatches(key, animation)) continue;
        if (!best || key.size() > bestLength) best = &motion, bestLength = key.size();
    }
    if (best) return best;
    auto any = motions.find("*");
    return any != motions.end() ? &any->second : nullptr;
}

bool Look::ShapeShown(const LookShape& shape, const std::string& animation) const {
    if (shape.when.empty()) return true;
    return std::any_of(shape.when.begin(), shape.when.end(),
                       [&](const std::string& p) { return LookTable::NameMatches(p, animation); });
}

// `t` is the share of the animation played, while `seconds` is a running clock that drives only
// spin and flicker, so these go on regardless of `t`. Without a matching motion the default pose
// comes back.
LookPose Look::Pose(const std::string& animation, float t, double seconds) const {
    LookPose pose;
    const LookMotion* m = MotionFor(animation);
    if (!m) return pose;
    t = std::clamp(t, 0.0f, 1.0f);
    // Zero at both ends when `cycles` is whole, so a looping animation joins up without a jump.
    const float wave = std::sin(2 * PI * t * m->cycles);
    // The absolute value turns each half wave into a hop: with 2 cycles the figure peaks at t =
    // 0.25 and 0.75 and is back down at 0.5.
    pose.offset.y += m->bob * std::fabs(std::sin(PI * t * m->cycles));
    pose.scale.y *= 1 + m->breathe * wave;
    pose.scale.x *= 1 + m->pulse * wave;
    pose.scale.y *= 1 + m->pulse * wave;
    pose.offset.x += m->lunge * std::sin(PI * t);
    // Deaths topple and sink faster toward the end, as a body falls.
    const float ease = t * t;
    // The clock is wrapped while still a double; a large value cast to float would lose its
    // fractions and make the spin jerky.
    pose.rotation += m->fall * ease + m->spin * static_cast<float>(std::fmod(seconds, 360.0));
    pose.offset.y -= m->sink * ease;
    const float grow = m->growFrom + (m->growTo - m->growFrom) * t;
    pose.scale = pose.scale * grow;
    // A fade of 1 reaches zero at the very end, a fade of 2 already halfway; the clamp holds it
    // there.
    pose.alpha = std::clamp(1 - m->fade * t, 0.0f, 1.0f);
    // Swings the alpha between its full value and 1 - flicker of it: 0.4 gives a factor from 0.6
    // to 1.
    if (m->flicker > 0)
        pose.alpha *= 1 - m->flicker * 0.5f * (1 + std::sin(static_cast<float>(seconds) * 31.0f));
    return pose;
}

const Look* LookTable::Find(const std::string& name) const {
    auto it = looks_.find(name);
    return it != looks_.end() ? &it->second : nullptr;
}

bool LookTable::LoadDirectory(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // The files are all listed before the first is loaded, so an error partway through the listing
    // loads nothing.
    if (ec) {
        problems_.push_back(folder + ": the look folder cannot be read");
        return false;
    }
    // Directory order is unspecified. Sorting fixes which files come first, and with it which
    // bases are known and which of two looks with one name stays.
    std::sort(files.begin(), files.end());
    const std::size_t before = looks_.size();
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::stringstream text;
        text << in.rdbuf();
        LoadText(text.str(), f.string());
    }
    return looks_.size() > before;
}

bool LookTable::LoadText(const std::string& text, const std::string& source) {
    // Parsed without exceptions: bad JSON comes back as a discarded value. The `contains` test
    // must precede doc["looks"], since a const lookup of an absent key is undefined.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("looks") ||
        !doc["looks"].is_object()) {
        problems_.push_back(source + ": expected {\"looks\": {name: look, ...}}");
        return false;
    }
    auto problem = [&](const std::string& name, const std::string& what) {
        problems_.push_back(source + ": /looks/" + name + ": " + what);
    };
    bool any = false;
    // nlohmann::json keeps object keys sorted, so within one file a base comes "earlier" by its
    // name, not by its place in the text.
    for (const auto& [name, v] : doc["looks"].items()) {
        if (!v.is_object()) {
            problem(name, "a look is an object");
            continue;
        }
        Look look;
        // The base is copied whole, then added to: new shapes go after its shapes, and motions
        // replace its motions by name. An unknown base is reported, but the look is still loaded
        // without it.
        if (auto b = v.find("base"); b != v.end()) {
            const Look* base = b->is_string() ? Find(b->get<std::string>()) : nullptr;
            if (base) {
                look = *base;
            } else {
                problem(name, "unknown base (bases must come earlier)");
            }
        }
        look.orient = v.value("orient", look.orient);
        std::vector<float> n;
        if (auto s = v.find("image"); s != v.end() && Numbers(*s, 4, n)) {
            look.imageCenter = {n[0], n[1]};
            look.imageSize = {n[2], n[3]};
        }
        const json shapes = v.value("shapes", json::array());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const json& s = shapes[i];
            LookShape shape;
            const std::string at = "shapes/" + std::to_string(i);
            if (!s.is_object()) {
                problem(name, at + ": a shape is an object");
                continue;
            }
            // The first form that fits decides the kind. An absent key yields null, which Numbers
            // refuses, so the chain moves on.
            if (Numbers(s.value("rect", json()), 4, n)) {
                shape.kind = LookShape::Kind::Rect;
                shape.center = {n[0], n[1]};
                shape.size = {n[2], n[3]};
            } else if (Numbers(s.value("ellipse", json()), 4, n)) {
                shape.kind = LookShape::Kind::Ellipse;
                shape.center = {n[0], n[1]};
                shape.size = {n[2], n[3]};
            } else if (Numbers(s.value("circle", json()), 3, n)) {
                shape.kind = LookShape::Kind::Ellipse;
                shape.center = {n[0], n[1]};
                // The third number is a radius and `size` is the full extent: a radius of 0.5
                // gives 1 by 1.
                shape.size = {n[2] * 2, n[2] * 2};
            } else if (Numbers(s.value("poly", json()), 6, n) && n.size() % 2 == 0) {
                // At least three points, and an even count so that each x has its y.
                shape.kind = LookShape::Kind::Polygon;
                for (std::size_t k = 0; k + 1 < n.size(); k += 2)
                    shape.points.push_back({n[k], n[k + 1]});
            } else if (Numbers(s.value("line", json()), 4, n)) {
                shape.kind = LookShape::Kind::Line;
                shape.points = {{n[0], n[1]}, {n[2], n[3]}};
                if (n.size() > 4) shape.width = n[4];
            } else {
                problem(name, at + ": needs rect, ellipse, circle, poly or line with its numbers");
                continue;
            }
            if (auto c = s.find("color"); c != s.end())
                if (!c->is_string() || !ParseColor(c->get<std::string>(), shape.color))
                    problem(name, at + ": colour is \"#rrggbb\" or \"#rrggbbaa\"");
            if (auto w = s.find("when"); w != s.end() && w->is_array())
                for (const json& p : *w)
                    if (p.is_string()) shape.when.push_back(p.get<std::string>());
            look.shapes.push_back(std::move(shape));
        }
        if (auto motions = v.find("motion"); motions != v.end() && motions->is_object()) {
            for (const auto& [anim, m] : motions->items()) {
                if (!m.is_object()) {
                    problem(name, "motion/" + anim + ": a motion is an object");
                    continue;
                }
                // Starts from defaults, not from the base's motion of that name, so a redefined
                // motion must give all its values again.
                LookMotion motion;
                motion.cycles = Num(m, "cycles", 1);
                motion.bob = Num(m, "bob", 0);
                motion.breathe = Num(m, "breathe", 0);
                motion.pulse = Num(m, "pulse", 0);
                motion.lunge = Num(m, "lunge", 0);
                motion.fall = Num(m, "fall", 0);
                motion.sink = Num(m, "sink", 0);
                motion.fade = Num(m, "fade", 0);
                motion.spin = Num(m, "spin", 0);
                motion.flicker = Num(m, "flicker", 0);
                if (Numbers(m.value("grow", json()), 2, n)) {
                    motion.growFrom = n[0];
                    motion.growTo = n[1];
                }
                look.motions[anim] = motion;
            }
        }
        looks_[name] = std::move(look);
        any = true;
    }
    return any;
}

}  // namespace engine
