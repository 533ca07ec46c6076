/*
 * Draws death bursts and the ruin of a fallen tower into the scene renderer's batch, without
 * keeping any state of its own. What moves is worked out afresh each frame from the renderer's
 * mark time: a burst from its age and seed, the ruin's smoke from the clock alone. Bursts take
 * their colours from the monster's look. The ruin is a cut and darkened copy of the tower's look
 * drawn through a tilted placement, with teeth, rubble and smoke laid over it in that order.
 */
#include "engine/backend/sdl/SdlFightMarks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/FightMarks.h"
#include "engine/render/LookTable.h"

namespace engine {

namespace {

constexpr int BURST_PARTICLES = 14;
constexpr float RUIN_TILT = 9;      // degrees, leaning away from the field
constexpr float RUIN_KEEP = 0.58f;  // share of the tower's height left standing
constexpr int SMOKE_PUFFS = 6;

// Hashes the seed and index to a value from 0 up to but not including 1. The same pair gives the
// same value in every frame, which is what keeps a particle on one path without storing it.
float Rand01(std::uint32_t seed, int i) {
    std::uint32_t h = seed * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65536.0f;
}

// The look's three main colours by area, the largest first.
std::array<Color, 3> MainColors(const Look* look, Color fallback) {
    // An area of -1 marks a slot not filled yet, so any real area beats it. The fallback stays in
    // all three when there is no look.
    std::array<Color, 3> out{fallback, fallback, fallback};
    if (!look) return out;
    std::array<float, 3> area{-1, -1, -1};
    for (const LookShape& s : look->shapes) {
        float a = s.size.x * s.size.y;
        // Polygons and lines get a small fixed area in place of their size.
        if (s.kind == LookShape::Kind::Polygon || s.kind == LookShape::Kind::Line) a = 0.05f;
        if (s.color.a < 0.5f) continue;
        bool seen = false;
        for (int i = 0; i < 3; ++i)
            if (area[i] >= 0 && out[i] == s.color) {
                seen = true;
                area[i] += a;
            }
        if (seen) continue;
        for (int i = 0; i < 3; ++i)
            if (a > area[i]) {
                // Moves the smaller ones down a slot before writing: areas 4, 1, -1 and a new 2
                // become 4, 2, 1.
                for (int j = 2; j > i; --j) out[j] = out[j - 1], area[j] = area[j - 1];
                out[i] = s.color;
                area[i] = a;
                break;
            }
    }
    // With fewer than three colours the empty slots repeat the first, so a caller may index all
    // three.
    for (int i = 1; i < 3; ++i)
        if (area[i] < 0) out[i] = out[0];
    return out;
}

Vec2 Turn(Vec2 v, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void SdlFightMarks::DrawBursts(SdlSceneRenderer& r, const Camera& camera) {
    if (!r.marks) return;
    const double now = r.markTime_;
    for (const FightMarks::Burst& b : r.marks->bursts()) {
        const float age = static_cast<float>(now - b.start);
        // Skips a burst that starts later than the current time or has run out, which keeps t from
        // 0 to below 1.
        if (age < 0 || age >= FightMarks::BURST_SECONDS) continue;
        const float t = age / FightMarks::BURST_SECONDS;
        const Vec2 c = r.WorldToDrawable(camera, {b.at.x, b.at.y, 0});
        if (!r.Visible(c)) continue;
        // Pixels per world unit at this spot, measured by projecting a point one unit to the
        // right.
        const float unit = (r.WorldToDrawable(camera, {b.at.x + 1, b.at.y, 0}) - c).x;
        const std::array<Color, 3> colors =
            MainColors(r.looks ? r.looks->Find(b.look) : nullptr, r.figureColor);
        // A pale puff that swells and thins.
        Color puff = Color::Lerp(colors[0], {1, 1, 1, 1}, 0.55f);
        puff.a = 0.55f * (1 - t);
        // The puff grows from 0.25 to 0.8 of the burst's size while its alpha falls from 0.55 to
        // 0.
        const float radius = b.size * unit * (0.25f + 0.55f * t);
        r.batch_.Ellipse(c, {radius, 0}, {0, -radius * 0.8f}, puff);
        // Bits flung out and falling.
        for (int i = 0; i < BURST_PARTICLES; ++i) {
            // Each particle has its own fourteenth of the circle and a random place within it, so
            // they spread evenly without looking regular: particle 3 with 0.5 flies at 3.5/14 of a
            // turn, 90 degrees.
            const float angle = 6.2831853f * (i + Rand01(b.seed, i)) / BURST_PARTICLES;
            // The offset of 50 keeps these random values apart from the ones used for the angles.
            const float speed = b.size * (1.4f + 2.2f * Rand01(b.seed, i + 50));
            const float x = std::cos(angle) * speed * age;
            // Height above the centre: the throw, a lift that grows with the burst's size, and a
            // fall with the square of the age. It is negated below because drawable y runs down.
            const float y = std::sin(angle) * speed * age + 1.2f * b.size * age - 6.0f * age * age;
            const Vec2 at = c + Vec2{x * unit, -y * unit};
            Color col = colors[static_cast<std::size_t>(i % 3)];
            col.a *= 1 - t * t;
            // Bits shrink to 40 percent of their size but stay at least two pixels wide.
            const float half = std::max(1.0f, b.size * unit * 0.09f * (1 - 0.6f * t));
            r.batch_.Rect({at.x - half, at.y - half, 2 * half, 2 * half}, col);
        }
    }
}

void SdlFightMarks::DrawRuin(SdlSceneRenderer& r, const Look& look, const std::string& animation,
                             const SdlSceneRenderer::Placement& standing) {
    // First pass: the bounds of the shapes shown in this animation, in the look's own units.
    // Everything after it is placed by these bounds.
    float minY = 0, maxY = 0, minX = 0, maxX = 0;
    bool any = false;
    for (const LookShape& s : look.shapes) {
        if (!look.ShapeShown(s, animation)) continue;
        auto add = [&](Vec2 lo, Vec2 hi) {
            if (!any) minX = lo.x, maxX = hi.x, minY = lo.y, maxY = hi.y;
            minX = std::min(minX, lo.x), maxX = std::max(maxX, hi.x);
            minY = std::min(minY, lo.y), maxY = std::max(maxY, hi.y);
            any = true;
        };
        if (s.kind == LookShape::Kind::Rect || s.kind == LookShape::Kind::Ellipse) {
            add(s.center - s.size * 0.5f, s.center + s.size * 0.5f);
        } else {
            for (Vec2 p : s.points) add(p, p);
        }
    }
    if (!any) return;
    // With bounds from 0 to 10 the break lies at 5.8.
    const float cut = minY + (maxY - minY) * RUIN_KEEP;
    // Lean away from the field (toward -x as authored), about the base.
    const float lean = standing.unitX.x < 0 ? -RUIN_TILT : RUIN_TILT;
    SdlSceneRenderer::Placement p = standing;
    // Only the axes turn. The origin stays, so the ruin leans about that point and keeps its
    // place.
    p.unitX = Turn(standing.unitX, lean);
    p.unitY = Turn(standing.unitY, lean);
    p.flash = 0;
    auto map = [&](Vec2 v) { return p.origin + p.unitX * v.x + p.unitY * v.y; };
    const Color soot{0.5f, 0.46f, 0.44f, 1};
    // What stands below the break, scorched; a shape across the break is cut at it.
    Look broken;
    for (const LookShape& s : look.shapes) {
        if (!look.ShapeShown(s, animation)) continue;
        LookShape k = s;
        // The shape was already found to be shown for `animation`, and the broken look is drawn
        // with an empty animation name, so its condition must not come along.
        k.when.clear();
        k.color = {s.color.r * soot.r, s.color.g * soot.g, s.color.b * soot.b, s.color.a};
        if (s.kind == LookShape::Kind::Rect) {
            const float lo = s.center.y - s.size.y * 0.5f;
            // A rectangle from 3 to 7 with the break at 5.8 becomes one of height 2.8 centred at
            // 4.4; one wholly above the break is dropped.
            const float hi = std::min(cut, s.center.y + s.size.y * 0.5f);
            if (hi <= lo) continue;
            k.center.y = (lo + hi) * 0.5f;
            k.size.y = hi - lo;
        } else if (s.kind == LookShape::Kind::Ellipse) {
            // Ellipses are not cut: one stays whole when its centre is not above the break, else
            // it goes.
            if (s.center.y > cut) continue;
        } else {
            bool above = false;
            // A single point above the break drops the whole polygon or line.
            for (Vec2 v : s.points) above = above || v.y > cut;
            if (above) continue;
        }
        broken.shapes.push_back(std::move(k));
    }
    r.DrawLook(broken, "", "", p);
    // A jagged break along the top.
    const int teeth = 5;
    const float w = maxX - minX;
    // A shape was shown in the first pass, so the list has a front.
    Color stone = Color::Lerp(look.shapes.front().color, {0.25f, 0.22f, 0.2f, 1}, 0.5f);
    stone.a = 1;
    for (int i = 0; i < teeth; ++i) {
        const float x0 = minX + w * 0.1f + w * 0.8f * i / teeth;
        const float x1 = minX + w * 0.1f + w * 0.8f * (i + 1) / teeth;
        // The heights come out as 5, 14, 23, 5 and 14 percent of the tower's, and the teeth start
        // slightly below the break so no gap shows.
        const float h = (maxY - minY) * (0.05f + 0.09f * ((i * 7) % 3));
        r.batch_.Triangle(map({x0, cut - 0.05f}), map({x1, cut - 0.05f}),
                          map({(x0 + x1) * 0.5f, cut + h}), stone);
    }
    // Rubble at the foot, upright on the ground.
    auto ground = [&](Vec2 v) {
        // Uses the untilted placement, unlike `map`.
        return standing.origin + standing.unitX * v.x + standing.unitY * v.y;
    };
    const Color rubble = Color::Lerp(stone, {0.45f, 0.4f, 0.36f, 1}, 0.4f);
    const float rx[] = {-0.45f, -0.2f, 0.15f, 0.4f, 0.62f, 0.78f};
    for (int i = 0; i < 6; ++i) {
        // Odd pieces shift right and even ones left, which scatters them from just outside the
        // left edge to well past the right one.
        const float x = minX + w * (0.5f + rx[i] * 0.9f) + (i % 2 ? w * 0.25f : -w * 0.2f);
        const float s = w * (0.06f + 0.03f * (i % 3));
        r.batch_.Quad(ground({x - s, 0}), ground({x + s, 0}), ground({x + s * 0.6f, s * 1.2f}),
                      ground({x - s * 0.7f, s}), i % 2 ? rubble : stone);
    }
    // Smoke rising from the break, puffs born and thinning in turn.
    const float height = maxY - minY;
    for (int i = 0; i < SMOKE_PUFFS; ++i) {
        // Puffs run the same cycle a sixth apart. At phase 1 a puff is fully transparent, so its
        // jump back to the break is not seen.
        const float phase = static_cast<float>(
            std::fmod(r.markTime_ * 0.3 + static_cast<double>(i) / SMOKE_PUFFS, 1.0));
        const float x = minX + w * (0.35f + 0.3f * std::sin(i * 2.1f)) +
                        0.4f * height * phase * std::sin(phase * 4 + i);
        const Vec2 at = map({x, cut + height * 0.9f * phase});
        // The standing placement's vertical scale turns look units into pixels.
        const float radius = (0.12f + 0.28f * phase) * height * std::fabs(standing.unitY.y);
        const float g = 0.18f + 0.22f * phase;
        r.batch_.Ellipse(at, {radius, 0}, {0, radius * 0.85f},
                         {g, g, g * 1.05f, 0.6f * (1 - phase)});
    }
}

}  // namespace engine
