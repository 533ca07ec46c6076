#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// One shape of a procedural look, in the look's own units: world units from the object's origin
// (a figure's feet), facing the way the look is authored; sprites map the box [-0.5, 0.5] to their
// widget's rectangle.
struct LookShape {
    enum class Kind { Rect, Ellipse, Polygon, Line };
    Kind kind = Kind::Rect;
    Vec2 center{};
    Vec2 size{1, 1};           // rect and ellipse: full width and height
    std::vector<Vec2> points;  // polygon: corners in order; line: the two ends
    float width = 0.05f;       // line
    Color color{1, 1, 1, 1};
    // Animation names (a trailing '*' matches a prefix) during which the shape is drawn; empty:
    // always.
    std::vector<std::string> when;
};

// How a look moves during one animation; every part is optional and they add up.
struct LookMotion {
    float cycles = 1;    // bob, breathe and pulse cycles per play of the animation
    float bob = 0;       // hop height of a walk
    float breathe = 0;   // vertical stretch while idle
    float pulse = 0;     // uniform swell
    float lunge = 0;     // forward thrust at mid-animation (negative: toward -x)
    float fall = 0;      // degrees turned by the end (a death topple)
    float sink = 0;      // drop by the end
    float fade = 0;      // share of opacity lost by the end
    float spin = 0;      // degrees per second, on running time
    float growFrom = 1;  // uniform scale at the start ...
    float growTo = 1;    // ... and at the end
    float flicker = 0;   // opacity wobble, fast
};

// Where the look's shapes go this frame.
struct LookPose {
    Vec2 offset{};
    float rotation = 0;  // degrees, counter-clockwise about the origin
    Vec2 scale{1, 1};
    float alpha = 1;
};

struct Look {
    std::vector<LookShape> shapes;
    // Keys are animation names; a trailing '*' matches a prefix, "*" anything.
    std::map<std::string, LookMotion> motions;
    // Projectiles: the shapes point along +x and turn to the flight direction.
    bool orient = false;
    // Drawn size when an image replaces the look (world units, or the sprite box).
    Vec2 imageSize{1, 1};
    Vec2 imageCenter{0, 0.5f};

    const LookMotion* MotionFor(const std::string& animation) const;
    // `t`: 0..1 through the animation; `seconds`: running time for spins and flicker.
    LookPose Pose(const std::string& animation, float t, double seconds) const;
    bool ShapeShown(const LookShape& shape, const std::string& animation) const;
};

// The looks by name, read from JSON files: {"looks": {"name": {"shapes": [...], "motion": {...}}}}.
// Bad entries are reported as problems and skipped; the rest loads.
class LookTable {
public:
    // Every .json file of a folder (not recursive), in name order. False when nothing loaded.
    bool LoadDirectory(const std::string& folder);
    // One file's text; `source` names it in problems.
    bool LoadText(const std::string& text, const std::string& source);

    const Look* Find(const std::string& name) const;
    const std::map<std::string, Look>& looks() const { return looks_; }
    const std::vector<std::string>& problems() const { return problems_; }

    // "#rrggbb" or "#rrggbbaa"; false when malformed.
    static bool ParseColor(const std::string& text, Color& out);
    static bool NameMatches(const std::string& pattern, const std::string& name);

private:
    std::map<std::string, Look> looks_;
    std::vector<std::string> problems_;
};

}  // namespace engine
