#include "engine/backend/sdl/SdlBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/render/Backdrop.h"
#include "engine/render/LookTable.h"

namespace engine {

namespace {

// Bands of the sky's gradient: filled rectangles are the software renderer's fast path.
constexpr int SKY_BANDS = 24;
constexpr int GROUND_BANDS = 16;
// Sizes a layer's copies come in: few, so that each is drawn from a cached picture.
constexpr int SCALE_STEPS = 4;

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A stable number in [0, 1) for copy `k` of layer `layer`, one per `salt`.
float Hash01(std::int64_t k, int layer, std::uint32_t salt) {
    std::uint32_t h = static_cast<std::uint32_t>(k) * 2654435761u ^
                      static_cast<std::uint32_t>(layer + 1) * 40503u ^ salt * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// How far the look's shapes reach along x either side of its origin, in its units.
float HalfWidth(const Look& look) {
    float w = 0;
    for (const LookShape& s : look.shapes) {
        if (s.kind == LookShape::Kind::Rect || s.kind == LookShape::Kind::Ellipse) {
            w = std::max(w, std::fabs(s.center.x) + s.size.x * 0.5f);
        } else {
            for (Vec2 p : s.points) w = std::max(w, std::fabs(p.x) + s.width);
        }
    }
    return w;
}

}  // namespace

void SdlBackdrop::DrawSky(SdlSceneRenderer& r, const Backdrop& b, const SDL_FRect& area,
                          Color tint) {
    const Color top = Times(r.bossSky ? b.bossSkyTop : b.skyTop, tint);
    const Color horizon = Times(r.bossSky ? b.bossSkyHorizon : b.skyHorizon, tint);
    // The horizon colour holds below two thirds down: the ground covers the rest.
    const float bandH = area.h * 0.7f / SKY_BANDS;
    for (int i = 0; i < SKY_BANDS; ++i) {
        const float t = static_cast<float>(i) / (SKY_BANDS - 1);
        Color c = Color::Lerp(top, horizon, t * t * (3 - 2 * t));
        c.a = 1;
        const float y = std::floor(area.y + bandH * i);
        r.batch_.Rect({area.x, y, area.w, std::ceil(area.y + bandH * (i + 1)) - y}, c);
    }
    Color low = horizon;
    low.a = 1;
    const float y = area.y + bandH * SKY_BANDS;
    r.batch_.Rect({area.x, std::floor(y), area.w, area.y + area.h - std::floor(y)}, low);
}

void SdlBackdrop::DrawLayer(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                            int index, float groundY, Color shade) {
    if (!r.looks) return;
    const Look* look = r.looks->Find(layer.look);
    if (!look) return;
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const float camX = camera.transform().position().x;
    const float d = layer.depth;
    // A copy at layer position lx shows at world x = lx + shift.
    const float shift =
        camX * (1 - d) - layer.drift * static_cast<float>(r.markTime_) - r.shake_.x * (1 - d);
    const float reach = HalfWidth(*look) * layer.scaleMax + layer.jitter;
    std::int64_t first = 0, last = 0;
    if (layer.spacing > 0) {
        first = static_cast<std::int64_t>(
                    std::floor((min.x - shift - reach - layer.x) / layer.spacing)) -
                1;
        last = static_cast<std::int64_t>(
                   std::ceil((max.x - shift + reach - layer.x) / layer.spacing)) +
               1;
    }
    const float y = groundY + layer.y - r.shake_.y * (1 - d);
    for (std::int64_t k = first; k <= last; ++k) {
        if (layer.density < 1 && Hash01(k, index, 1) >= layer.density) continue;
        float scale = layer.scaleMin;
        if (layer.scaleMax > layer.scaleMin) {
            const int step =
                std::min(SCALE_STEPS - 1, static_cast<int>(Hash01(k, index, 2) * SCALE_STEPS));
            scale += (layer.scaleMax - layer.scaleMin) * step / (SCALE_STEPS - 1);
        }
        const float jitter = layer.jitter * (Hash01(k, index, 3) * 2 - 1);
        const bool flip = layer.mirror && Hash01(k, index, 4) < 0.5f;
        const float wx = layer.x + static_cast<float>(k) * layer.spacing + jitter + shift;
        const Vec3 at{wx, y, 0};
        SdlSceneRenderer::Placement p;
        p.origin = r.WorldToDrawable(camera, at);
        const Vec2 px = r.WorldToDrawable(camera, at + Vec3{1, 0, 0}) - p.origin;
        const Vec2 py = r.WorldToDrawable(camera, at + Vec3{0, 1, 0}) - p.origin;
        p.unitX = px * (flip ? -scale : scale);
        p.unitY = py * scale;
        p.tint = shade;
        r.DrawLook(*look, layer.look, "", p);
    }
}

void SdlBackdrop::DrawLayers(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b) {
    const float groundY = r.groundY.value_or(0);
    const Color shade = r.bossSky ? b.bossShade : Color{1, 1, 1, 1};
    for (std::size_t i = 0; i < b.layers.size(); ++i)
        DrawLayer(r, camera, b.layers[i], static_cast<int>(i), groundY, shade);
}

void SdlBackdrop::DrawGround(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                             float groundY) {
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const Color shade = r.bossSky ? b.bossShade : Color{1, 1, 1, 1};
    const SDL_FRect ground = r.WorldRect(camera, {min.x - 1, min.y - 1}, {max.x + 1, groundY});
    const float bandH = ground.h / GROUND_BANDS;
    for (int i = 0; i < GROUND_BANDS; ++i) {
        const float t = static_cast<float>(i) / (GROUND_BANDS - 1);
        const float y = std::floor(ground.y + bandH * i);
        r.batch_.Rect({ground.x, y, ground.w, std::ceil(ground.y + bandH * (i + 1)) - y},
                      Times(Color::Lerp(b.groundTop, b.groundBottom, t), shade));
    }
    const SDL_FRect edge =
        r.WorldRect(camera, {min.x - 1, groundY - b.edgeHeight}, {max.x + 1, groundY});
    r.batch_.Rect(edge, Times(b.groundEdge, shade));
    for (std::size_t i = 0; i < b.groundDetails.size(); ++i)
        DrawLayer(r, camera, b.groundDetails[i], 100 + static_cast<int>(i), groundY, shade);
}

}  // namespace engine
