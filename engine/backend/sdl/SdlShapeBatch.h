#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Math.h"

namespace engine {

class SdlDrawQueue;

// Filled shapes gathered into one triangle list and sent to the renderer in one call: thousands of
// small shapes a frame cost one submission, even on the software renderer. Points are drawable
// pixels. Flush before anything else draws so that the order on screen stays the call order.
class SdlShapeBatch {
public:
    explicit SdlShapeBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    void Triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    void Rect(const SDL_FRect& r, Color color);
    void Outline(const SDL_FRect& r, Color color, float thickness = 1);
    // A convex polygon, as a fan from its first corner.
    void Polygon(const std::vector<Vec2>& points, Color color);
    // An ellipse turned by `radians` (its x axis along `axisX`, y along `axisY`, both in pixels).
    void Ellipse(Vec2 center, Vec2 axisX, Vec2 axisY, Color color);
    void Line(Vec2 a, Vec2 b, float thickness, Color color);
    void Flush();
    // While the queue holds draws back, what the batch sends goes to it instead.
    void SetQueue(SdlDrawQueue* queue) { queue_ = queue; }
    SdlDrawQueue* queue() const { return queue_; }

    // Axis-aligned rectangles at least this large (pixels) are filled directly: a software
    // renderer fills rectangles far faster than it rasterises triangles.
    static constexpr float DIRECT_RECT_AREA = 1500;

    std::size_t triangles() const { return triangles_; }
    void ResetCount() { triangles_ = 0; }

private:
    void Push(Vec2 p, const SDL_Color& c);
    static SDL_Color ToSdl(Color c);

    SDL_Renderer* renderer_;
    SdlDrawQueue* queue_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::size_t triangles_ = 0;
    bool opaque_ = true;  // every vertex so far is opaque: no blending needed
};

}  // namespace engine
