/*
 * Paints a stage's background in drawable pixels: a banded sky, rows of repeated looks placed by
 * parallax, and a ground strip. Both drawing and measuring of layers go through EachCopy, which
 * picks the copies the view may show and hands each placement to a callback, so the two agree on
 * what stands where. MarkRows notes which rows still and moving things may reach; DrawLayers takes
 * such a table and skips still copies that the picture painted by DrawStill will supply. Nothing
 * is stored here between calls: shake, clock, boss sky and ground height are read from the
 * renderer.
 */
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
// DrawGround divides by this less one, so it has to stay above 1.
constexpr int GROUND_BANDS = 16;
// Sizes a layer's copies come in: few, so that each is drawn from a cached picture.
constexpr int SCALE_STEPS = 4;

// Works channel by channel, alpha included, so white with alpha 1 changes nothing.
Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A stable number in [0, 1) for copy `k` of layer `layer`, one per `salt`.
float Hash01(std::int64_t k, int layer, std::uint32_t salt) {
    // The conversion wraps, so negative copy numbers hash as well as positive ones. Adding 1 to
    // the layer keeps its term from vanishing for layer 0.
    std::uint32_t h = static_cast<std::uint32_t>(k) * 2654435761u ^
                      static_cast<std::uint32_t>(layer + 1) * 40503u ^ salt * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 itself
    // cannot come out.
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// How far the look's shapes reach along x either side of its origin, in its units.
float HalfWidth(const Look& look) {
    float w = 0;
    for (const LookShape& s : look.shapes) {
        if (s.kind == LookShape::Kind::Rect || s.kind == LookShape::Kind::Ellipse) {
            // The sign is dropped because the reach counts for both sides: a rectangle centred at
            // -2 and 3 wide reaches 2 + 1.5 = 3.5.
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
    // The tint multiplies whichever pair of colours is in force, so a boss sky is darkened just as
    // the usual one is.
    const Color top = Times(r.bossSky ? b.bossSkyTop : b.skyTop, tint);
    const Color horizon = Times(r.bossSky ? b.bossSkyHorizon : b.skyHorizon, tint);
    // The horizon colour holds below two thirds down: the ground covers the rest.
    const float bandH = area.h * 0.7f / SKY_BANDS;
    for (int i = 0; i < SKY_BANDS; ++i) {
        const float t = static_cast<float>(i) / (SKY_BANDS - 1);
        // Eases in and out, with no visible kink at either end: t = 0.25 gives about 0.16, t = 0.5
        // gives 0.5.
        Color c = Color::Lerp(top, horizon, t * t * (3 - 2 * t));
        // Keeps the sky solid even when the tint carries an alpha below 1.
        c.a = 1;
        // The top is rounded down and the bottom up, so neighbouring bands may share a row but
        // leave no gap. With bands of 20.4 pixels from 0, the first fills rows 0 to 20 and the
        // second starts at row 20.
        const float y = std::floor(area.y + bandH * i);
        r.batch_.Rect({area.x, y, area.w, std::ceil(area.y + bandH * (i + 1)) - y}, c);
    }
    Color low = horizon;
    low.a = 1;
    const float y = area.y + bandH * SKY_BANDS;
    r.batch_.Rect({area.x, std::floor(y), area.w, area.y + area.h - std::floor(y)}, low);
}

template <class Fn>
void SdlBackdrop::EachCopy(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                           int index, float groundY, Color shade, Fn&& fn) {
    if (!r.looks) return;
    const Look* look = r.looks->Find(layer.look);
    if (!look) return;
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const float camX = camera.transform().position().x;
    // Depth 1 keeps a layer fixed in the world and depth 0 carries it along with the camera.
    // Without drift or shake, depth 0.25 and a camera at x = 8 give a shift of 6, so the layer
    // slides only 2 units across the view.
    const float d = layer.depth;
    // A copy at layer position lx shows at world x = lx + shift.
    const float shift =
        camX * (1 - d) - layer.drift * static_cast<float>(r.markTime_) - r.shake_.x * (1 - d);
    // The largest scale and jitter are assumed, since the range of copies is chosen before a
    // single copy's own values are known.
    const float reach = HalfWidth(*look) * layer.scaleMax + layer.jitter;
    // A layer without spacing has the one copy 0, which also avoids a division by zero below.
    std::int64_t first = 0, last = 0;
    if (layer.spacing > 0) {
        // One copy of slack is added at each end. For a view from -10 to 10, no shift, layer.x 0,
        // a reach of 2 and a spacing of 5, the range is -4 to 4.
        first = static_cast<std::int64_t>(
                    std::floor((min.x - shift - reach - layer.x) / layer.spacing)) -
                1;
        last = static_cast<std::int64_t>(
                   std::ceil((max.x - shift + reach - layer.x) / layer.spacing)) +
               1;
    }
    const float y = groundY + layer.y - r.shake_.y * (1 - d);
    for (std::int64_t k = first; k <= last; ++k) {
        // Gaps hang on the copy's number and not on its place on screen, so they travel with the
        // layer as the camera moves. The salts 1 to 4 make density, size, jitter and mirroring
        // independent of each other.
        if (layer.density < 1 && Hash01(k, index, 1) >= layer.density) continue;
        float scale = layer.scaleMin;
        if (layer.scaleMax > layer.scaleMin) {
            const int step =
                std::min(SCALE_STEPS - 1, static_cast<int>(Hash01(k, index, 2) * SCALE_STEPS));
            // Steps 0 to 3 spread evenly from the smallest to the largest size: between 1 and 2
            // they give 1, 1.33, 1.67 and 2.
            scale += (layer.scaleMax - layer.scaleMin) * step / (SCALE_STEPS - 1);
        }
        const float jitter = layer.jitter * (Hash01(k, index, 3) * 2 - 1);
        const bool flip = layer.mirror && Hash01(k, index, 4) < 0.5f;
        const float wx = layer.x + static_cast<float>(k) * layer.spacing + jitter + shift;
        const Vec3 at{wx, y, 0};
        SdlSceneRenderer::Placement p;
        p.origin = r.WorldToDrawable(camera, at);
        // The axes are measured by projecting points one world unit away, so the camera's scale
        // and the direction of y are taken over without being worked out again here.
        const Vec2 px = r.WorldToDrawable(camera, at + Vec3{1, 0, 0}) - p.origin;
        const Vec2 py = r.WorldToDrawable(camera, at + Vec3{0, 1, 0}) - p.origin;
        // A negative x axis mirrors the copy about the look's origin, not about the middle of its
        // shapes.
        p.unitX = px * (flip ? -scale : scale);
        p.unitY = py * scale;
        p.tint = shade;
        fn(*look, p);
    }
}

void SdlBackdrop::CopyBounds(const Look& look, const SdlSceneRenderer::Placement& p,
                             SDL_FRect& bounds) {
    // Its shapes' extent and its picture's, whichever is drawn.
    Vec2 min{look.imageCenter - look.imageSize * 0.5f};
    Vec2 max{look.imageCenter + look.imageSize * 0.5f};
    // Grows the box to take in a point with w units around it.
    auto add = [&](Vec2 v, float w) {
        min = {std::min(min.x, v.x - w), std::min(min.y, v.y - w)};
        max = {std::max(max.x, v.x + w), std::max(max.y, v.y + w)};
    };
    for (const LookShape& s : look.shapes) {
        if (s.kind == LookShape::Kind::Rect || s.kind == LookShape::Kind::Ellipse) {
            add(s.center - s.size * 0.5f, 0);
            add(s.center + s.size * 0.5f, 0);
        } else {
            for (Vec2 v : s.points) add(v, s.width);
        }
    }
    float left = 0, right = 0, top = 0, bottom = 0;
    bool first = true;
    // All four corners are placed because a mirrored copy swaps left and right and the y axis may
    // point either way; taking the least and greatest afterwards keeps width and height from going
    // negative.
    for (Vec2 c : {min, max, Vec2{min.x, max.y}, Vec2{max.x, min.y}}) {
        const Vec2 at = p.origin + p.unitX * c.x + p.unitY * c.y;
        left = first ? at.x : std::min(left, at.x);
        right = first ? at.x : std::max(right, at.x);
        top = first ? at.y : std::min(top, at.y);
        bottom = first ? at.y : std::max(bottom, at.y);
        first = false;
    }
    bounds = {left, top, right - left, bottom - top};
}

namespace {

// Rasterisers round edges either way, and a cached picture lands on whole pixels.
constexpr int ROW_MARGIN = 3;

}  // namespace

void SdlBackdrop::DrawLayer(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                            int index, float groundY, Color shade,
                            const std::vector<unsigned char>* copied) {
    const int areaY = r.area_.y;
    EachCopy(r, camera, layer, index, groundY, shade,
             [&](const Look& look, const SdlSceneRenderer::Placement& p) {
                 // Drifting layers are not part of the still picture, so their copies are drawn
                 // whatever the table says.
                 if (copied && layer.drift == 0) {
                     // Left out where the still picture will lie over all of it; a shaken
                     // picture leaves the area's edges open.
                     SDL_FRect b;
                     CopyBounds(look, p, b);
                     // Rows count from the area's top, as in the table, while the bounds are in
                     // drawable pixels.
                     const int from = static_cast<int>(std::floor(b.y)) - ROW_MARGIN - areaY;
                     const int to = static_cast<int>(std::ceil(b.y + b.h)) + ROW_MARGIN - areaY;
                     const float open = std::fabs(r.backdropShift_.x) + ROW_MARGIN;
                     const int openRows = static_cast<int>(std::fabs(r.backdropShift_.y));
                     // These limits come before the table is read and keep the row index inside
                     // it. With 720 rows and a vertical shift of 4.6, openRows is 4 and the copy
                     // must fit between rows 4 and 716.
                     bool all = from >= openRows &&
                                to <= static_cast<int>(copied->size()) - openRows &&
                                b.x >= static_cast<float>(r.area_.x) + open &&
                                b.x + b.w <= static_cast<float>(r.area_.x + r.area_.w) - open;
                     // Only a value of exactly 1 will do: a row that something moving may reach
                     // too holds 3, and the copy is then drawn.
                     for (int y = from; all && y < to; ++y)
                         all = (*copied)[static_cast<std::size_t>(y)] == 1;
                     if (all) return;
                 }
                 r.DrawLook(look, layer.look, "", p);
             });
}

void SdlBackdrop::MarkRows(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                           float groundY, const SDL_Rect& area, int reach,
                           std::vector<unsigned char>& rows) {
    rows.assign(static_cast<std::size_t>(std::max(0, area.h)), 0);
    // Both kinds of row are widened by this same margin.
    const int margin = ROW_MARGIN + std::max(0, reach);
    auto mark = [&](float top, float bottom, unsigned char kind) {
        const int from = std::max(0, static_cast<int>(std::floor(top)) - margin - area.y);
        const int to = std::min(area.h, static_cast<int>(std::ceil(bottom)) + margin - area.y);
        // The kinds are combined as bits, so a row ends up as 0, 1, 2 or 3 whatever the order of
        // marking.
        for (int y = from; y < to; ++y) rows[static_cast<std::size_t>(y)] |= kind;
    };
    auto markCopies = [&](const BackdropLayer& layer, int index, unsigned char kind) {
        // The shade does not matter here, as the callback only measures.
        EachCopy(r, camera, layer, index, groundY, {1, 1, 1, 1},
                 [&](const Look& look, const SdlSceneRenderer::Placement& p) {
                     SDL_FRect b;
                     CopyBounds(look, p, b);
                     mark(b.y, b.y + b.h, kind);
                 });
    };
    // The index feeds the hash, so it must be the one used for drawing; otherwise other copies
    // would be measured than are drawn.
    for (std::size_t i = 0; i < b.layers.size(); ++i)
        markCopies(b.layers[i], static_cast<int>(i), b.layers[i].drift == 0 ? 1 : 2);
    // The ground and its details are drawn after the still picture, over it.
    for (std::size_t i = 0; i < b.groundDetails.size(); ++i)
        markCopies(b.groundDetails[i], 100 + static_cast<int>(i), 2);
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const SDL_FRect edge =
        r.WorldRect(camera, {min.x - 1, groundY - b.edgeHeight}, {max.x + 1, groundY});
    const SDL_FRect ground = r.WorldRect(camera, {min.x - 1, min.y - 1}, {max.x + 1, groundY});
    // From the higher of the edge strip and the ground down to the area's last row, everything
    // counts as painted over.
    mark(std::min(edge.y, ground.y), static_cast<float>(area.y + area.h), 2);
}

void SdlBackdrop::DrawLayers(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                             const std::vector<unsigned char>* copied) {
    // Without a ground line the layers stand on world height 0.
    const float groundY = r.groundY.value_or(0);
    const Color shade = r.bossSky ? b.bossShade : Color{1, 1, 1, 1};
    for (std::size_t i = 0; i < b.layers.size(); ++i)
        DrawLayer(r, camera, b.layers[i], static_cast<int>(i), groundY, shade, copied);
}

void SdlBackdrop::DrawStill(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                            const SDL_FRect& area, Color tint) {
    DrawSky(r, b, area, tint);
    const float groundY = r.groundY.value_or(0);
    const Color shade = r.bossSky ? b.bossShade : Color{1, 1, 1, 1};
    // Layers keep their index in the full list, so the same copies, sizes and flips appear here as
    // in DrawLayers. No table is passed, because this picture has to hold every still copy itself.
    for (std::size_t i = 0; i < b.layers.size(); ++i)
        if (b.layers[i].drift == 0)
            DrawLayer(r, camera, b.layers[i], static_cast<int>(i), groundY, shade, nullptr);
}

void SdlBackdrop::DrawGround(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                             float groundY) {
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const Color shade = r.bossSky ? b.bossShade : Color{1, 1, 1, 1};
    // One world unit beyond the view at the left, right and bottom keeps the strip's own borders
    // out of sight.
    const SDL_FRect ground = r.WorldRect(camera, {min.x - 1, min.y - 1}, {max.x + 1, groundY});
    const float bandH = ground.h / GROUND_BANDS;
    for (int i = 0; i < GROUND_BANDS; ++i) {
        const float t = static_cast<float>(i) / (GROUND_BANDS - 1);
        const float y = std::floor(ground.y + bandH * i);
        r.batch_.Rect({ground.x, y, ground.w, std::ceil(ground.y + bandH * (i + 1)) - y},
                      Times(Color::Lerp(b.groundTop, b.groundBottom, t), shade));
    }
    // The edge strip hangs down from the ground line and is painted over the topmost bands.
    const SDL_FRect edge =
        r.WorldRect(camera, {min.x - 1, groundY - b.edgeHeight}, {max.x + 1, groundY});
    r.batch_.Rect(edge, Times(b.groundEdge, shade));
    // Starting at 100 gives the details other hash values than the layers as long as there are no
    // more than 100 layers; MarkRows must use the same offset.
    for (std::size_t i = 0; i < b.groundDetails.size(); ++i)
        DrawLayer(r, camera, b.groundDetails[i], 100 + static_cast<int>(i), groundY, shade,
                  nullptr);
}

}  // namespace engine
