/*
 * Turns shapes into coloured triangles in one vertex list, so that many shapes reach SDL in a
 * single geometry call. Shapes are reduced to Triangle, except that a large rectangle sends out
 * the pending list and is then filled directly. Flush empties the list into the draw queue while
 * that is holding, else straight to the renderer. Shapes stay pending until then, so a caller that
 * draws by other means must flush first to keep the painting order.
 */
#include "engine/backend/sdl/SdlShapeBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/SdlDrawQueue.h"

namespace engine {

SDL_Color SdlShapeBatch::ToSdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void SdlShapeBatch::Push(Vec2 p, const SDL_Color& c) {
    // One translucent vertex makes the whole batch blend. The test is on the rounded byte, so an
    // alpha of 0.999 still counts as opaque.
    opaque_ = opaque_ && c.a == 255;
    vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {0, 0}});
}

void SdlShapeBatch::Triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    if (color.a <= 0) return;
    const SDL_Color s = ToSdl(color);
    Push(a, s);
    Push(b, s);
    Push(c, s);
    ++triangles_;
}

void SdlShapeBatch::Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

void SdlShapeBatch::Rect(const SDL_FRect& r, Color color) {
    if (r.w <= 0 || r.h <= 0 || color.a <= 0) return;
    if (r.w * r.h >= DIRECT_RECT_AREA) {
        // Earlier shapes must go out first, or they would land on top of this rectangle.
        Flush();
        const SDL_Color c = ToSdl(color);
        if (queue_ && queue_->holding()) {
            queue_->Fill(r, c);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    Quad({r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, color);
}

void SdlShapeBatch::Outline(const SDL_FRect& r, Color color, float t) {
    Rect({r.x, r.y, r.w, t}, color);
    Rect({r.x, r.y + r.h - t, r.w, t}, color);
    // The sides stop short of the top and bottom bars, so a translucent colour is not blended
    // twice in the corners.
    Rect({r.x, r.y + t, t, r.h - 2 * t}, color);
    Rect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

// A fan around the first point, which suits convex outlines: five points give three triangles,
// fewer than three give none.
void SdlShapeBatch::Polygon(const std::vector<Vec2>& points, Color color) {
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        Triangle(points[0], points[i], points[i + 1], color);
}

void SdlShapeBatch::Ellipse(Vec2 center, Vec2 axisX, Vec2 axisY, Color color) {
    const float radius = std::max(axisX.Length(), axisY.Length());
    if (radius < 0.3f || color.a <= 0) return;
    // Few segments for small shapes: a 300-monster field is mostly small ellipses.
    const int segments = std::clamp(static_cast<int>(radius * 0.3f), 6, 20);
    // The axes are half-axes and may be rotated. A radius of 50 gives 15 segments.
    Vec2 prev = center + axisX;
    for (int i = 1; i <= segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 next = center + axisX * std::cos(a) + axisY * std::sin(a);
        Triangle(center, prev, next, color);
        prev = next;
    }
}

void SdlShapeBatch::Line(Vec2 a, Vec2 b, float thickness, Color color) {
    const Vec2 d = b - a;
    const float length = d.Length();
    if (length < 1e-3f) return;
    // Keeps thin lines at least one unit wide: a thickness of 0.2 is drawn as 1.
    const float half = std::max(0.5f, thickness * 0.5f);
    const Vec2 n{-d.y / length * half, d.x / length * half};
    Quad(a + n, b + n, b - n, a - n, color);
}

void SdlShapeBatch::Flush() {
    if (vertices_.empty()) return;
    if (queue_ && queue_->holding()) {
        queue_->Geometry(vertices_, opaque_);
        vertices_.clear();
        opaque_ = true;
        return;
    }
    if (opaque_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
    if (opaque_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    vertices_.clear();
    opaque_ = true;
}

}  // namespace engine
