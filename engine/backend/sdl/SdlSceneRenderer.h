#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/backend/sdl/SdlDrawQueue.h"
#include "engine/backend/sdl/SdlDrawRecords.h"
#include "engine/backend/sdl/SdlIconCache.h"
#include "engine/backend/sdl/SdlShapeBatch.h"

namespace engine {

struct Backdrop;
class Camera;
class FightMarks;
class Figure;
class GameObject;
class Look;
class LookTable;
class MotionHistory;
class RectTransform;
class SdlText;
class World;

// Where the reference layout (the canvas' resolution, 16:9) sits in the drawable area: scaled to
// fit and centred, the rest left as bars.
struct ReferenceLayout {
    Vec2 reference{1920, 1080};
    float scale = 1;
    Vec2 offset{};

    // Scaled as a canvas with this match factor would be (Canvas::ScaleFor), centred.
    static ReferenceLayout Fit(Vec2 reference, int drawableWidth, int drawableHeight,
                               float matchWidthOrHeight = -1);
    // Reference pixels (origin bottom left) to drawable pixels (origin top left), and back.
    Vec2 ToDrawable(Vec2 referencePoint) const;
    Vec2 ToReference(Vec2 drawablePoint) const;
};

// Draws the active objects of a world in a stable order (the scenes' object trees, depth first):
// the world through the main camera, then the widget layer on top.
// - A figure is drawn by the look named after its skin (the current one, else the first; a first
//   skin "Sub" hands over to the second), posed by its track-0 animation; an image file of the
//   look's name replaces the shapes. A figure without a look is a plain body.
// - A playing effect is drawn by the look of its object's name, through its duration.
// - An untagged object with a circle area and no figure is a projectile: the look of its name
//   (else "projectile"), turned along its flight.
// - A tagged object with a box area and no figure is a box of its tag's colour.
// - Widgets: images by the look or image file of their sprite, else a rectangle of the sprite's
//   colour (fill amount applied); an image file of the sprite's name comes first, then its SVG
//   picture (see SdlIconCache), then its look; texts with a shadow; an outline on buttons with no
//   picture of their own or of a child.
// With a motion history, world objects are drawn between physics steps.
class SdlSceneRenderer {
public:
    SdlSceneRenderer(SDL_Renderer* renderer, SdlText* text);
    ~SdlSceneRenderer();
    SdlSceneRenderer(const SdlSceneRenderer&) = delete;
    SdlSceneRenderer& operator=(const SdlSceneRenderer&) = delete;

    std::map<std::string, Color> tagColors;
    // The plain colour of a sprite, tinted by the image's colour; a sprite not listed gets a
    // muted colour of its own made from its name.
    std::map<std::string, Color> spriteColors;
    const LookTable* looks = nullptr;
    MotionHistory* motion = nullptr;
    // Upright looks drawn from cached pictures (see DrawCached); off: always as shapes.
    bool cacheLooks = true;
    // The world's draws that later opaque pixels cover wholly are left out (see SdlDrawQueue);
    // off: every one is drawn.
    bool hideCovered = true;
    // The backdrop's still part (sky, layers that do not drift, ground) is kept as a picture and
    // copied while the camera, the shake and the window stay as they are; rows that drifting
    // layers reach are drawn as before. Off: drawn every frame.
    bool cacheBackdrop = true;
    // Folder of <look>.png files that replace procedural looks, and of icons/<sprite>.svg
    // pictures for widgets; empty: none.
    std::string artDir;
    Color figureColor{0.35f, 0.6f, 0.95f, 1};
    Color skyColor{0.55f, 0.75f, 0.92f, 1};
    Color groundColor{0.36f, 0.3f, 0.22f, 1};
    Color barColor{0, 0, 0, 1};
    // World height of the ground line; none: no ground is drawn.
    std::optional<float> groundY;
    // The sky: a figure below it gives the sky its colour (and is not drawn itself).
    GameObject* sky = nullptr;
    // The stage's sky, layers and ground; none: the plain sky and ground colours.
    const Backdrop* backdrop = nullptr;
    bool bossSky = false;
    // Flashes, bursts, ruins and the shake to show, on the world clock's real time.
    const FightMarks* marks = nullptr;
    // 0..1 of the hit flashes and of the screen's shake that are shown.
    float flashStrength = 1;
    float shakeStrength = 1;

    void Draw(World& world, int drawableWidth, int drawableHeight);
    // The layout of the last frame drawn.
    const ReferenceLayout& layout() const { return layout_; }
    // Widgets of the last frame in drawing order (the last one is on top).
    const std::vector<GameObject*>& widgets() const { return widgets_; }
    // Texts of the last frame: object and the text drawn.
    const std::vector<std::pair<GameObject*, std::string>>& texts() const { return texts_; }
    std::size_t triangles() const { return batch_.triangles(); }
    // The world's draws of the last frame, and how many of them were covered and left out.
    std::size_t worldDraws() const { return queue_.held(); }
    std::size_t hiddenDraws() const { return queue_.hidden(); }
    // How often the backdrop's picture was made, and whether the last frame copied from it.
    std::size_t backdropBuilds() const { return backdropBuilds_; }
    bool backdropCopied() const { return backdropCopied_; }

    // The look a figure is drawn with: the name tried first and the one after it.
    static std::vector<std::string> LookNames(const Figure& figure);
    // An object's name without the pool's or instantiation's suffix ("Arrow(Clone) 3" -> "Arrow").
    static std::string BaseName(const std::string& objectName);

private:
    friend class SdlBackdrop;
    friend class SdlFightMarks;

    struct Placement {
        Vec2 origin;  // drawable pixels
        Vec2 unitX;   // drawable pixels of one local unit along x, after the pose
        Vec2 unitY;
        Color tint;
        float alpha = 1;
        float flash = 0;  // share of white mixed in
    };

    // An object drawn this frame, with what its parents and children tell about it.
    struct Drawn {
        GameObject* object;
        DrawRecord* record;
        DrawRecord* below;      // of the first figure in the object's active tree, its own first
        Canvas* canvas;         // its own canvas, else its nearest parent's
        ScrollList* listAbove;  // the nearest scroll list of its parents
    };
    // Appends the active tree of `object` depth first; the record of the first figure in it.
    DrawRecord* Collect(GameObject& object, Canvas* canvasAbove, ScrollList* listAbove);
    // The look a figure's record is drawn with; none: it has no look.
    const Look* FigureLook(DrawRecord& record);
    Vec2 WorldToDrawable(const Camera& camera, Vec3 world) const;
    SDL_FRect WorldRect(const Camera& camera, Vec2 min, Vec2 max) const;
    SDL_FRect ReferenceRect(const RectTransform& rect) const;
    void DrawGround(const Camera& camera, int width);
    // Makes the backdrop's still picture when the view has stood still a frame, and tells its
    // rows apart; false: the backdrop is drawn as it is.
    bool PrepareBackdrop(const Camera& camera, const SDL_FRect& whole, Color skyTint,
                         int drawableWidth, int drawableHeight);
    // The still picture's rows, over the still layers drawn before.
    void CopyBackdrop();
    void DrawWorldObject(const Camera& camera, const Drawn& drawn);
    bool DrawFigure(const Camera& camera, GameObject& object, DrawRecord& record);
    void DrawLook(const Look& look, const std::string& name, const std::string& animation,
                  const Placement& p);
    void DrawBody(const Camera& camera, GameObject& object, Color color, const Figure* figure);
    // A radially filled image: a clockwise sweep from the top, textured or plain.
    void DrawRadial(const SDL_FRect& r, float fill, SDL_Texture* texture, Color color);
    void DrawWidget(GameObject& object, const DrawRecord& record);
    // A button drawn by a picture of its child (a tab's face) needs no rim of its own.
    bool ChildPictured(const GameObject& object);
    Vec3 DrawnPosition(const GameObject& object) const;
    Placement Place(const Camera& camera, const GameObject& object, Vec2 poseOffset,
                    float poseRotation, Vec2 poseScale, bool flip, float extraRotation) const;
    bool Visible(Vec2 drawablePoint) const;
    Color SpriteColor(const std::string& sprite) const;
    SDL_Texture* Art(const std::string& name);
    // Upright looks are drawn from a picture of their shapes made once per look, set of shapes
    // shown, facing and size: one blit instead of many triangles. False: draw the shapes.
    bool DrawCached(const Look& look, const std::string& animation, const Placement& p);
    void DrawText(GameObject& object, const std::string& text, int px, Color color, int alignment,
                  const SDL_FRect& box);

    SDL_Renderer* renderer_;
    SdlText* text_;
    SdlShapeBatch batch_;
    SdlDrawQueue queue_;
    SdlIconCache icons_;
    std::string iconsDir_;  // the art folder the icon cache reads
    ReferenceLayout layout_;
    SDL_Rect area_{};
    float alpha_ = 1;
    double seconds_ = 0;
    double markTime_ = 0;
    Vec2 shake_{};                             // world units, this frame
    std::map<std::string, SDL_Texture*> art_;  // null: looked for, not there
    struct CachedLook {
        SDL_Texture* texture = nullptr;
        Vec2 origin{};  // the look's origin in the picture, pixels
        int width = 0, height = 0;
        bool premultiplied = false;
        std::vector<SdlDrawQueue::RowSpan> rows;  // what each row of the picture changes
    };
    std::map<std::tuple<const Look*, std::uint64_t, bool, int, int>, CachedLook> lookCache_;
    // The cache is full: emptied once the held-back draws that name its pictures are out.
    bool lookCacheFull_ = false;
    std::vector<GameObject*> widgets_;
    std::vector<GameObject*> drawnWorld_;
    DrawRecords records_;
    std::vector<Drawn> drawn_;
    std::map<std::string, Color> recordedTagColors_;
    const LookTable* recordedLooks_ = nullptr;
    std::vector<std::pair<GameObject*, std::string>> texts_;
    // The backdrop's still picture, the view it was made for and the view of the last frame.
    SDL_Texture* backdropTexture_ = nullptr;
    int backdropWidth_ = 0, backdropHeight_ = 0;
    std::vector<float> backdropKey_, lastBackdropKey_;
    bool backdropValid_ = false, backdropCopied_ = false;
    Vec2 backdropShift_{};  // pixels the shake moves the picture this frame
    std::size_t backdropBuilds_ = 0;
    std::vector<unsigned char> backdropRows_;
};

}  // namespace engine
