#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Camera;
class Figure;
class GameObject;
class RectTransform;
class SdlText;
class World;

// Where the reference layout (the canvas' resolution, 16:9) sits in the drawable area: scaled to
// fit and centred, the rest left as bars.
struct ReferenceLayout {
    Vec2 reference{1920, 1080};
    float scale = 1;
    Vec2 offset{};

    static ReferenceLayout Fit(Vec2 reference, int drawableWidth, int drawableHeight);
    // Reference pixels (origin bottom left) to drawable pixels (origin top left), and back.
    Vec2 ToDrawable(Vec2 referencePoint) const;
    Vec2 ToReference(Vec2 drawablePoint) const;
};

// Draws the active objects of a world in a stable order (the scenes' object trees, depth first):
// the world through the main camera, then the widget layer on top. Every look is a plain shape
// until real art arrives:
// - an object whose tag has a colour and that carries a box area is a body of that size; the
//   first figure below it tints it, fades it and mirrors it (flipX);
// - any other figure is a small upright body;
// - an untagged object with a circle area and no figure is a projectile dot;
// - widgets: images as filled rectangles of their sprite's colour (fill amount applied), texts,
//   and an outline on buttons with no image.
// Positions are drawn as they stand after the frame's last physics step.
class SdlSceneRenderer {
public:
    SdlSceneRenderer(SDL_Renderer* renderer, SdlText* text);

    std::map<std::string, Color> tagColors;
    // The plain colour of a sprite, tinted by the image's colour; a sprite not listed gets a
    // muted colour of its own made from its name.
    std::map<std::string, Color> spriteColors;
    Color figureColor{0.35f, 0.6f, 0.95f, 1};
    Color projectileColor{1.0f, 0.9f, 0.2f, 1};
    float projectileSize = 0.25f;  // world units
    Color skyColor{0.55f, 0.75f, 0.92f, 1};
    Color groundColor{0.36f, 0.3f, 0.22f, 1};
    Color barColor{0, 0, 0, 1};
    // World height of the ground line; none: no ground is drawn.
    std::optional<float> groundY;

    void Draw(World& world, int drawableWidth, int drawableHeight);
    // The layout of the last frame drawn.
    const ReferenceLayout& layout() const { return layout_; }

private:
    void Collect(GameObject& object, std::vector<GameObject*>& out) const;
    Vec2 WorldToDrawable(const Camera& camera, Vec3 world) const;
    void FillRect(const SDL_FRect& r, Color c);
    void OutlineRect(const SDL_FRect& r, Color c);
    SDL_FRect WorldRect(const Camera& camera, Vec2 min, Vec2 max) const;
    SDL_FRect ReferenceRect(const RectTransform& rect) const;
    void DrawGround(const Camera& camera, int width);
    void DrawWorldObject(const Camera& camera, GameObject& object);
    void DrawBody(const Camera& camera, GameObject& object, Color color, const Figure* figure);
    void DrawWidget(GameObject& object);
    Color SpriteColor(const std::string& sprite) const;

    SDL_Renderer* renderer_;
    SdlText* text_;
    ReferenceLayout layout_;
};

}  // namespace engine
