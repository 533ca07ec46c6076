/*
 * Paints one frame of a World through SDL: the objects are gathered depth first, the reference
 * resolution is fitted into the drawable, then sky, backdrop, ground, world objects and finally
 * widgets are drawn over each other. Draw sets the frame's layout, area, shake and step fraction
 * first, and the placing and drawing methods read them, so they give meaningless positions before
 * that. Shapes collect in a batch that has to be flushed before a direct SDL call, a change of
 * clip or a change of target, or the order on screen breaks. During the world pass draws may also
 * wait in a queue, so the textures they use must live until that queue has ended. Looks and the
 * still part of the backdrop are kept as textures between frames and remade when their keys
 * change.
 */
#include "engine/backend/sdl/SdlSceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/Camera.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlBackdrop.h"
#include "engine/backend/sdl/SdlFightMarks.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/render/Backdrop.h"
#include "engine/render/FightMarks.h"
#include "engine/render/LookTable.h"
#include "engine/render/MotionHistory.h"
#include "engine/render/RadialFill.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Multiplying by this turns degrees into radians; the atan2 results further down are divided by it
// to get degrees back.
constexpr float DEG = 3.14159265f / 180.0f;
// The look tried for a flying circle object whose own base name finds none in the table.
constexpr const char* PROJECTILE_LOOK = "projectile";
// A skin of this name never names a look: LookNames passes over it and takes the skin listed after
// it.
constexpr const char* SUB_SKIN = "Sub";
// Objects whose origin is this far outside the picture are not drawn.
constexpr float CULL_MARGIN = 260;

// Multiplies channel by channel, so white leaves the base as it is and see-through values add up:
// alpha 0.5 tinted by alpha 0.5 gives 0.25.
Color Tint(Color base, Color tint) {
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

// Alpha stays as it was, so the rim of a see-through shape is as see-through as the shape.
Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Counter-clockwise where y points up: {1, 0} turned by 90 degrees becomes {0, 1}. It is used on
// vectors in world or look space, before the camera turns y over.
Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The first enabled box in component order counts as the body; disabled ones are passed over, and
// null means that the object has no body to draw.
BoxCollider* BodyArea(const GameObject& object) {
    for (BoxCollider* box : object.GetComponents<BoxCollider>())
        if (box->enabled()) return box;
    return nullptr;
}

}  // namespace

// Whatever scale the canvas rule gives, the space left over is split evenly between both sides. A
// 1920x1080 reference at scale 0.5 covers 960x540, so in a 1000x600 drawable the offset is {20,
// 30}. The offset turns negative when the scaled reference is larger than the drawable, which cuts
// both sides equally.
ReferenceLayout ReferenceLayout::Fit(Vec2 reference, int drawableWidth, int drawableHeight,
                                     float matchWidthOrHeight) {
    ReferenceLayout l;
    // One side of zero or less discards both, so that the default keeps its own proportions.
    if (reference.x <= 0 || reference.y <= 0) reference = {1920, 1080};
    l.reference = reference;
    Canvas shape;
    shape.referenceResolution = reference;
    shape.matchWidthOrHeight = matchWidthOrHeight;
    // The lower bound keeps ToReference from dividing by zero when the drawable has no size.
    l.scale = std::max(0.0001f, shape.ScaleFor(static_cast<float>(drawableWidth),
                                               static_cast<float>(drawableHeight)));
    l.offset = {(drawableWidth - reference.x * l.scale) * 0.5f,
                (drawableHeight - reference.y * l.scale) * 0.5f};
    return l;
}

// Reference points count y from the bottom, drawable pixels from the top. With scale 0.5, offset
// {20, 30} and height 1080, the reference's top left {0, 1080} lands on {20, 30} and its origin on
// {20, 570}.
Vec2 ReferenceLayout::ToDrawable(Vec2 p) const {
    return {offset.x + p.x * scale, offset.y + (reference.y - p.y) * scale};
}

// The exact inverse of ToDrawable; a change to one has to be made in the other too.
Vec2 ReferenceLayout::ToReference(Vec2 p) const {
    return {(p.x - offset.x) / scale, reference.y - (p.y - offset.y) / scale};
}

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, SdlText* text)
    : renderer_(renderer), text_(text), batch_(renderer), queue_(renderer), icons_(renderer) {
    batch_.SetQueue(&queue_);
}

// SDL_DestroyRenderer frees the textures of its renderer as well, so this object has to go before
// the renderer does. The null checks matter: art_ keeps null for names without an image, and
// lookCache_ keeps entries without a texture for looks that showed nothing.
SdlSceneRenderer::~SdlSceneRenderer() {
    for (auto& [name, texture] : art_)
        if (texture) SDL_DestroyTexture(texture);
    for (auto& [key, cached] : lookCache_)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
}

namespace {

// A soft limit: reaching it sets a flag, and Draw empties the whole cache once the frame's queue
// has ended. The cache can therefore grow past this number within a frame.
constexpr std::size_t MAX_CACHED_LOOKS = 1500;
// Applies to width and height separately; a look larger than this on either side is drawn shape by
// shape.
constexpr int MAX_CACHED_SIDE = 1024;

// The extent of the shown shapes in the look's units; false when nothing is shown.
bool ShapeBounds(const Look& look, const std::string& animation, Vec2& min, Vec2& max) {
    bool any = false;
    // The first point sets both corners, so the result does not depend on what min and max held on
    // entry.
    auto add = [&](Vec2 p) {
        if (!any) min = max = p;
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
        any = true;
    };
    for (const LookShape& s : look.shapes) {
        if (!look.ShapeShown(s, animation)) continue;
        if (s.kind == LookShape::Kind::Rect || s.kind == LookShape::Kind::Ellipse) {
            add(s.center - s.size * 0.5f);
            add(s.center + s.size * 0.5f);
        } else {
            // A line is padded by its whole width in every direction, which leaves room for the
            // stroke at any slant. Polygon points are the outline itself and need no padding.
            const float w = s.kind == LookShape::Kind::Line ? s.width : 0;
            for (Vec2 p : s.points) {
                add(p - Vec2{w, w});
                add(p + Vec2{w, w});
            }
        }
    }
    return any;
}

}  // namespace

// Draws a look as a copy of a picture made once per look, set of shown shapes, facing and rounded
// size. True means that the look is dealt with, also when none of its shapes are shown; false
// sends DrawLook on to draw the shapes one by one.
bool SdlSceneRenderer::DrawCached(const Look& look, const std::string& animation,
                                  const Placement& p) {
    // The mask below has one bit per shape, and shifting a 64-bit number by 64 or more is
    // undefined. cacheLooks is also off while a picture is being filled, which keeps this method
    // from calling itself without end.
    if (!cacheLooks || look.shapes.size() > 64) return false;
    // Upright, not turned, drawn the right way up.
    if (std::fabs(p.unitX.y) > 1e-3f || std::fabs(p.unitY.x) > 1e-3f || p.unitY.y >= 0)
        return false;
    // The key uses whole pixels per look unit, so nearby sizes share a picture: 47.6 and 48.3 both
    // give 48. Below 2 pixels per unit the rounding would change the size too much, and the shapes
    // are drawn directly.
    const int qx = static_cast<int>(std::lround(std::fabs(p.unitX.x)));
    const int qy = static_cast<int>(std::lround(-p.unitY.y));
    if (qx < 2 || qy < 2) return false;
    const bool flip = p.unitX.x < 0;
    // The animation's name is not part of the key, only what it shows: two animations that show
    // the same shapes share one picture. Tint and alpha are left out as well, since they are
    // applied when the picture is copied.
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < look.shapes.size(); ++i)
        if (look.ShapeShown(look.shapes[i], animation)) mask |= std::uint64_t(1) << i;
    // The look goes in by address, so an entry holds good as long as that Look stays in place with
    // its shapes unchanged.
    const auto key = std::make_tuple(&look, mask, flip, qx, qy);
    auto it = lookCache_.find(key);
    if (it == lookCache_.end()) {
        Vec2 min, max;
        CachedLook c;
        if (ShapeBounds(look, animation, min, max)) {
            // The two extra pixels leave a margin of one on each side for the edges: bounds from
            // -0.5 to 0.5 at 48 pixels per unit make a picture 50 wide.
            c.width = static_cast<int>(std::ceil((max.x - min.x) * qx)) + 2;
            c.height = static_cast<int>(std::ceil((max.y - min.y) * qy)) + 2;
            if (c.width > MAX_CACHED_SIDE || c.height > MAX_CACHED_SIDE) return false;
            c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, c.width, c.height);
            if (!c.texture) return false;
        }
        if (c.texture) {
            // Only a flag is set here, because the queue may still hold copies of other cached
            // pictures; destroying those textures now would leave it with dead pointers.
            if (lookCache_.size() >= MAX_CACHED_LOOKS) lookCacheFull_ = true;
            // Shapes already collected belong to the current target and have to reach it before
            // the target changes. Clip and target are noted so that the caller's drawing goes on
            // as before.
            batch_.Flush();
            SDL_Rect clip;
            SDL_RenderGetClipRect(renderer_, &clip);
            const bool clipped = SDL_RenderIsClipEnabled(renderer_);
            // The backdrop's picture may be the target while a look is first drawn.
            SDL_Texture* target = SDL_GetRenderTarget(renderer_);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(renderer_, c.texture);
            // Starting from fully transparent leaves the parts between the shapes see-through when
            // the picture is copied.
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // Where the look's own origin lies in the picture, past the one-pixel margin.
            // Mirrored, the largest x is at the left edge: with x from -0.25 to 0.75 at 40 pixels
            // per unit the origin is at 11, or at 31 when flipped. The top row belongs to the
            // largest y, as y points up in a look.
            c.origin = {flip ? 1 + max.x * qx : 1 - min.x * qx, 1 + max.y * qy};
            Placement inPicture;
            inPicture.origin = c.origin;
            inPicture.unitX = {flip ? -static_cast<float>(qx) : static_cast<float>(qx), 0};
            inPicture.unitY = {0, -static_cast<float>(qy)};
            const bool wasCaching = cacheLooks;
            cacheLooks = false;
            // The picture is drawn now, whatever the screen's draws wait for.
            batch_.SetQueue(nullptr);
            // The empty name keeps Art from supplying an image, so the shapes themselves are
            // drawn. The flush after it must come before the queue is given back, as the shapes
            // have to land in the picture while it is still the target.
            DrawLook(look, "", animation, inPicture);
            batch_.Flush();
            batch_.SetQueue(&queue_);
            cacheLooks = wasCaching;
            // Read back while the picture is still the render target, since SDL_RenderReadPixels
            // reads from the current one. If reading fails, rows stays empty and the queue is
            // passed null in place of the spans.
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height);
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                     c.width * 4) == 0)
                c.rows = SdlDrawQueue::Spans(pixels.data(), c.width, c.height, c.width * 4);
            SDL_SetRenderTarget(renderer_, target);
            SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
            // Blending into the clear picture left its colours multiplied by their alpha: blit
            // it as such, or a see-through shape shows darker than drawn directly.
            static const SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
            // A renderer may refuse a custom blend mode. The picture is then blended the ordinary
            // way, and the flag tells the copy below not to multiply the tint by alpha.
            c.premultiplied = SDL_SetTextureBlendMode(c.texture, premultiplied) == 0;
            if (!c.premultiplied) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        }
        // A look with nothing shown is stored too, without a texture, so its bounds are not worked
        // out again on the next draw.
        it = lookCache_.emplace(key, c).first;
    }
    const CachedLook& c = it->second;
    if (!c.texture) return true;  // nothing shown
    // Shapes batched before this look lie under it, so they have to go out before the copy.
    batch_.Flush();
    // Whole pixels at the picture's own size: an unscaled blit is the renderer's fast path. The
    // picture is made for the rounded size, so the error is under half a pixel per unit.
    const SDL_FRect dst{std::round(p.origin.x - c.origin.x), std::round(p.origin.y - c.origin.y),
                        static_cast<float>(c.width), static_cast<float>(c.height)};
    auto channel = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255); };
    // With premultiplied pixels, fading has to scale the colours as well as the alpha. A red tint
    // of 0.5 at alpha 0.5 gives a colour factor of 0.25, which is 63 of 255, beside an alpha of
    // 127.
    const float a = p.tint.a * p.alpha, k = c.premultiplied ? a : 1;
    if (queue_.holding()) {
        const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), c.width, c.height};
        queue_.Copy(
            c.texture, at,
            {channel(p.tint.r * k), channel(p.tint.g * k), channel(p.tint.b * k), channel(a)},
            c.rows.empty() ? nullptr : &c.rows);
        return true;
    }
    SDL_SetTextureColorMod(c.texture, channel(p.tint.r * k), channel(p.tint.g * k),
                           channel(p.tint.b * k));
    SDL_SetTextureAlphaMod(c.texture, channel(a));
    SDL_RenderCopyF(renderer_, c.texture, nullptr, &dst);
    return true;
}

// Gives at most two names, in the order they are tried: the figure's skin, then the first of its
// skins, or the second where the first is "Sub". An empty skin with skins {"Sub", "Knight"} gives
// {"Knight"}. The result is empty when neither source yields a name.
std::vector<std::string> SdlSceneRenderer::LookNames(const Figure& figure) {
    std::vector<std::string> names;
    if (!figure.skin.empty() && figure.skin != SUB_SKIN) names.push_back(figure.skin);
    if (!figure.skins.empty()) {
        const std::string& first = figure.skins.front();
        if (first == SUB_SKIN && figure.skins.size() > 1) {
            names.push_back(figure.skins[1]);
        } else if (first != SUB_SKIN) {
            names.push_back(first);
        }
    }
    // The same name from both sources would only be searched twice.
    if (names.size() == 2 && names[0] == names[1]) names.pop_back();
    return names;
}

// Cuts the name at "(Clone)", then strips trailing digits, spaces, underscores and hash signs, so
// that numbered copies share a look: "Orc_12(Clone)" becomes "Orc". A name such as "007" would
// vanish altogether and is returned whole.
std::string SdlSceneRenderer::BaseName(const std::string& objectName) {
    std::string n = objectName;
    if (auto at = n.find("(Clone)"); at != std::string::npos) n.erase(at);
    while (!n.empty() && (std::isdigit(static_cast<unsigned char>(n.back())) || n.back() == ' ' ||
                          n.back() == '_' || n.back() == '#'))
        n.pop_back();
    return n.empty() ? objectName : n;
}

// Adds the object and its active descendants to drawn_, parents before children, which is also the
// order they are drawn in. Returns the record of the first figure at or below the object, or null.
// An inactive or destroyed object leaves out everything under it. The nearest canvas and scroll
// list are handed down the tree.
DrawRecord* SdlSceneRenderer::Collect(GameObject& object, Canvas* canvasAbove,
                                      ScrollList* listAbove) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return nullptr;
    DrawRecord& r = records_.Of(object);
    const std::size_t at = drawn_.size();
    Canvas* canvas = r.canvas ? r.canvas : canvasAbove;
    // The entry gets the list above it, not its own, so a scroll list's own widget is not clipped
    // to itself while its children are.
    drawn_.push_back({&object, &r, nullptr, canvas, listAbove});
    // Depth first, as a search of the object's children would find it.
    DrawRecord* below = r.figure ? &r : nullptr;
    ScrollList* list = r.list ? r.list : listAbove;
    // The loop goes on after a figure is found, because each child still has to be added to
    // drawn_.
    for (const auto& child : object.children()) {
        DrawRecord* f = Collect(*child, canvas, list);
        if (!below) below = f;
    }
    // Written by index: the calls for the children push into drawn_ and may move its elements, so
    // a reference taken earlier would dangle.
    drawn_[at].below = below;
    return below;
}

// Goes from world to camera pixels, then to reference units, then to the drawable. The camera's
// pixel size need not equal the reference: at 960 wide against 1920 the x is doubled. The shake is
// added in world units, so everything placed through here moves together.
Vec2 SdlSceneRenderer::WorldToDrawable(const Camera& camera, Vec3 world) const {
    const Vec3 screen = camera.WorldToScreenPoint(world + Vec3{shake_.x, shake_.y, 0});
    const float sx = camera.pixelWidth > 0 ? layout_.reference.x / camera.pixelWidth : 1.0f;
    const float sy = camera.pixelHeight > 0 ? layout_.reference.y / camera.pixelHeight : 1.0f;
    return layout_.ToDrawable({screen.x * sx, screen.y * sy});
}

// World y points up and drawable y down, so the corners swap their roles; taking the smaller value
// and the absolute difference gives a rectangle with positive sides either way.
SDL_FRect SdlSceneRenderer::WorldRect(const Camera& camera, Vec2 min, Vec2 max) const {
    const Vec2 a = WorldToDrawable(camera, Vec3(min));
    const Vec2 b = WorldToDrawable(camera, Vec3(max));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// A RectTransform's rect starts at its bottom, so the top left corner on screen is at y plus
// height.
SDL_FRect SdlSceneRenderer::ReferenceRect(const RectTransform& rect) const {
    const Rect r = rect.rect();
    const Vec2 topLeft = layout_.ToDrawable({r.x, r.y + r.height});
    return {topLeft.x, topLeft.y, r.width * layout_.scale, r.height * layout_.scale};
}

// Tests the origin alone, not the extent, which is why a margin is added on all sides: a large
// figure standing just outside still reaches into the picture.
bool SdlSceneRenderer::Visible(Vec2 p) const {
    return p.x > area_.x - CULL_MARGIN && p.x < area_.x + area_.w + CULL_MARGIN &&
           p.y > area_.y - CULL_MARGIN && p.y < area_.y + area_.h + CULL_MARGIN;
}

// With a motion history, objects are drawn at the place it gives for this frame's alpha_, the
// share of a fixed step that has passed; without one, at their transform.
Vec3 SdlSceneRenderer::DrawnPosition(const GameObject& object) const {
    return motion ? motion->DrawPosition(object, alpha_) : object.transform().position();
}

// Finds where one world unit along x and y ends up on screen, then expresses the look's axes in
// those. The shake is in all three mapped points and cancels out of the differences, so it moves
// the origin but does not distort the axes.
SdlSceneRenderer::Placement SdlSceneRenderer::Place(const Camera& camera, const GameObject& object,
                                                    Vec2 poseOffset, float poseRotation,
                                                    Vec2 poseScale, bool flip,
                                                    float extraRotation) const {
    const Vec3 at = DrawnPosition(object);
    const Vec2 origin = WorldToDrawable(camera, at);
    const Vec2 px = WorldToDrawable(camera, at + Vec3{1, 0, 0}) - origin;
    const Vec2 py = WorldToDrawable(camera, at + Vec3{0, 1, 0}) - origin;
    const Vec3 scale = object.transform().lossyScale();
    // Pose, mirror, the object's turn and scale, then the camera; the offset takes the same road.
    auto linear = [&](Vec2 v, bool pose) {
        // The order matters: pose scale, pose turn, mirror, object turn, object scale. Mirroring
        // before the object's turn sends {1, 0} at 90 degrees to {0, -1}. The pose's offset skips
        // the pose's own scale and turn but goes through the rest, so it is mirrored with the
        // figure.
        if (pose) v = Rotate({v.x * poseScale.x, v.y * poseScale.y}, poseRotation);
        if (flip) v.x = -v.x;
        v = Rotate(v, extraRotation);
        v = {v.x * scale.x, v.y * scale.y};
        return px * v.x + py * v.y;
    };
    Placement p;
    p.origin = origin + linear(poseOffset, false);
    p.unitX = linear({1, 0}, true);
    p.unitY = linear({0, 1}, true);
    return p;
}

// The plain ground used when there is no backdrop: a block from the bottom of the view up to
// groundY, a darker band of 4 percent of its height at the top, and a thin dark line over the
// whole window width. Nothing is drawn when groundY is not set.
void SdlSceneRenderer::DrawGround(const Camera& camera, int width) {
    if (!groundY) return;
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const SDL_FRect ground = WorldRect(camera, {min.x, min.y}, {max.x, *groundY});
    batch_.Rect(ground, groundColor);
    batch_.Rect({ground.x, ground.y, ground.w, std::max(2.0f, ground.h * 0.04f)},
                Darker(groundColor, 0.7f));
    batch_.Rect({0, ground.y - 1, static_cast<float>(width), 2}, {0.12f, 0.1f, 0.06f, 1});
}

// The texture stays owned by art_; callers must not destroy it. Null means that there is no image,
// and callers then fall back to another way of drawing.
SDL_Texture* SdlSceneRenderer::Art(const std::string& name) {
    if (artDir.empty() || name.empty()) return nullptr;
    auto it = art_.find(name);
    if (it != art_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    const std::string path = artDir + "/" + name + ".png";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        texture = IMG_LoadTexture(renderer_, path.c_str());
        if (!texture) Log::Warning("the image " + path + " could not be read: " + IMG_GetError());
    }
    // Failures are stored as well, so a missing or unreadable file is looked for, and warned
    // about, once per name rather than on every draw.
    art_[name] = texture;
    return texture;
}

// Tries three ways in turn: an image file of that name, the cached picture, then the shapes one by
// one. A flashing look skips the first two, because a texture's colour factors can only darken it,
// while a flash has to move colours toward white.
void SdlSceneRenderer::DrawLook(const Look& look, const std::string& name,
                                const std::string& animation, const Placement& p) {
    auto map = [&](Vec2 v) { return p.origin + p.unitX * v.x + p.unitY * v.y; };
    if (SDL_Texture* texture = p.flash > 0 ? nullptr : Art(name)) {
        batch_.Flush();
        const Vec2 c = map(look.imageCenter);
        const float w = p.unitX.Length() * look.imageSize.x;
        const float h = p.unitY.Length() * look.imageSize.y;
        // Drawable y points down: a mirrored mapping turns the cross product positive.
        const bool mirrored = p.unitX.x * p.unitY.y - p.unitX.y * p.unitY.x > 0;
        // Unmirrored axes such as {10, 0} and {0, -10} have a cross product of -100; with x at
        // {-10, 0} it is +100. For a mirrored look the axis is turned back before the angle is
        // taken, so that it reads 0 and not 180, and the horizontal flip does the mirroring.
        const Vec2 axis = mirrored ? p.unitX * -1.0f : p.unitX;
        const double angle = std::atan2(axis.y, axis.x) / DEG;
        const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
        if (queue_.holding()) {
            auto channel = [](float v) {
                return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255);
            };
            queue_.CopyEx(
                texture, dst, angle, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                {channel(p.tint.r), channel(p.tint.g), channel(p.tint.b), channel(p.alpha)});
            return;
        }
        SDL_SetTextureColorMod(texture, static_cast<Uint8>(std::clamp(p.tint.r, 0.f, 1.f) * 255),
                               static_cast<Uint8>(std::clamp(p.tint.g, 0.f, 1.f) * 255),
                               static_cast<Uint8>(std::clamp(p.tint.b, 0.f, 1.f) * 255));
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(std::clamp(p.alpha, 0.f, 1.f) * 255));
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return;
    }
    if (p.flash <= 0 && DrawCached(look, animation, p)) return;
    for (const LookShape& s : look.shapes) {
        if (!look.ShapeShown(s, animation)) continue;
        Color c = Tint(s.color, p.tint);
        // The shape keeps its own alpha while its colour moves to white, so see-through parts stay
        // see-through during a flash.
        if (p.flash > 0) c = Color::Lerp(c, {1, 1, 1, c.a}, p.flash);
        c.a *= p.alpha;
        // 0.004 is about one step of an 8-bit channel, so what is skipped here would hardly show.
        if (c.a <= 0.004f) continue;
        switch (s.kind) {
            case LookShape::Kind::Rect: {
                // Half the size along each mapped axis; building the corners from these keeps the
                // rectangle right when the look is turned or mirrored.
                const Vec2 hx = p.unitX * (s.size.x * 0.5f), hy = p.unitY * (s.size.y * 0.5f);
                const Vec2 m = map(s.center);
                batch_.Quad(m - hx - hy, m + hx - hy, m + hx + hy, m - hx + hy, c);
                break;
            }
            case LookShape::Kind::Ellipse:
                batch_.Ellipse(map(s.center), p.unitX * (s.size.x * 0.5f),
                               p.unitY * (s.size.y * 0.5f), c);
                break;
            case LookShape::Kind::Polygon: {
                std::vector<Vec2> pts;
                pts.reserve(s.points.size());
                for (Vec2 v : s.points) pts.push_back(map(v));
                batch_.Polygon(pts, c);
                break;
            }
            case LookShape::Kind::Line:
                // A line needs at least two points. Its thickness follows the x axis alone, so a
                // look stretched in height keeps its line width.
                batch_.Line(map(s.points[0]), map(s.points[1]), s.width * p.unitX.Length(), c);
                break;
        }
    }
}

// The answer is kept in the record together with the skins it was found for, and a failed search
// is kept as null. A change of the look table is handled elsewhere: Draw clears the records then.
const Look* SdlSceneRenderer::FigureLook(DrawRecord& record) {
    const Figure& figure = *record.figure;
    // A skin can change at any time; the names are compared, the table is searched on a change.
    if (!record.lookKnown || record.lookSkin != figure.skin || record.lookSkins != figure.skins) {
        record.look = nullptr;
        record.lookName.clear();
        // The first name with a look wins. A search that fails leaves record.look null, so after
        // the loop it holds either a hit or null.
        for (const std::string& n : LookNames(figure))
            if (looks && (record.look = looks->Find(n))) {
                record.lookName = n;
                break;
            }
        record.lookSkin = figure.skin;
        record.lookSkins = figure.skins;
        record.lookKnown = true;
    }
    return record.look;
}

// True means that the figure is dealt with, even when nothing appears because it is out of view,
// hidden or an effect at rest. False is returned just when there is no look table or no look for
// it, and the caller then draws a plain box.
bool SdlSceneRenderer::DrawFigure(const Camera& camera, GameObject& object, DrawRecord& record) {
    if (!looks) return false;
    const Look* look = FigureLook(record);
    const Figure& figure = *record.figure;
    const std::string& name = record.lookName;
    if (!look) return false;
    if (!Visible(WorldToDrawable(camera, DrawnPosition(object)))) return true;
    // A figure that is an effect's picture shows while the effect plays, posed by its time.
    const Effect* effect = record.effect;
    if (effect && effect->enabled() && !effect->isPlaying()) return true;
    std::string animation = "play";
    float t = 0;
    if (auto entry = figure.GetCurrent(0)) {
        animation = entry->Animation;
        // The animation's progress as a fraction, 0 for a duration of zero. A current track entry
        // takes precedence over the effect's time.
        t = entry->Duration > 0 ? entry->AnimationTime() / entry->Duration : 0;
    } else if (effect) {
        const float d = std::max(0.01f, effect->duration);
        // A looping effect wraps: 2.5 seconds into a duration of 2 gives 0.25. One that does not
        // loop runs on past 1. The lower bound on the duration avoids a division by zero.
        t = effect->loop ? std::fmod(effect->time(), d) / d : effect->time() / d;
    }
    const LookPose pose = look->Pose(animation, t, seconds_);
    float turn = object.transform().rotationZ();
    bool flip = figure.flipX;
    if (look->orient && motion) {
        const Vec3 v = motion->Velocity(object);
        // An oriented look points along its movement. Below this speed the direction would be
        // mostly noise, so the object's own turn stays. The mirror is dropped because the angle
        // already covers leftward flight.
        if (v.Length() > 0.05f) turn = std::atan2(v.y, v.x) / DEG, flip = false;
    }
    Placement p = Place(camera, object, pose.offset, pose.rotation, pose.scale, flip, turn);
    p.tint = figure.color;
    p.alpha = pose.alpha;
    if (marks) {
        if (marks->Hidden(object.InstanceId())) return true;
        if (marks->Ruined(object.InstanceId())) {
            SdlFightMarks::DrawRuin(*this, *look, animation, p);
            return true;
        }
        // Tops the flash at 0.85 when FlashAt gives 1, so 15 percent of the look's own colour
        // still shows at the peak.
        p.flash = 0.85f * std::clamp(flashStrength, 0.0f, 1.0f) *
                  marks->FlashAt(object.InstanceId(), markTime_);
    }
    DrawLook(*look, name, animation, p);
    return true;
}

// Draws the bounds of the first enabled box as a coloured block, tinted by the figure if there is
// one. In a body 100 pixels wide the stripe takes 18, starting at 82 when the figure faces right
// and at 0 when it faces left.
void SdlSceneRenderer::DrawBody(const Camera& camera, GameObject& object, Color color,
                                const Figure* figure) {
    BoxCollider* box = BodyArea(object);
    if (!box) return;
    const Aabb b = box->bounds();
    if (figure) color = Tint(color, figure->color);
    const SDL_FRect body = WorldRect(camera, b.min, b.max);
    batch_.Rect(body, color);
    batch_.Outline(body, Darker(color, 0.5f));
    // A stripe on the side the figure faces, so that mirroring shows.
    const bool facesLeft = figure && figure->flipX;
    const float w = std::max(2.0f, body.w * 0.18f);
    batch_.Rect(
        {facesLeft ? body.x : body.x + body.w - w, body.y + body.h * 0.12f, w, body.h * 0.2f},
        Darker(color, 0.45f));
}

// The first case that fits decides: an enabled figure, then a playing effect, then a body whose
// tag has a colour, then an untagged circle with no figure below it. Objects that fit none of
// these draw nothing.
void SdlSceneRenderer::DrawWorldObject(const Camera& camera, const Drawn& drawn) {
    GameObject& object = *drawn.object;
    DrawRecord& record = *drawn.record;
    Figure* figure = record.figure;
    if (figure && figure->enabled()) {
        // The sky's figure has already done its part, as Draw mixes its colour into the sky;
        // without a skin name there is no picture to add.
        if (sky && (&object == sky || object.parent() == sky) && LookNames(*figure).empty()) return;
        if (DrawFigure(camera, object, record)) return;
        // No look: the first figure under a tagged body is drawn as that body.
        for (GameObject* p = object.parent(); p; p = p->parent())
            if (tagColors.count(p->tag()) && BodyArea(*p)) {
                // The tagged ancestor draws its body with this figure's colour when its own turn
                // comes, so a box here would double it. A further figure under the same body goes
                // on to get a box of its own.
                if (p->GetComponentInChildren<Figure>() == figure) return;
                break;
            }
        // The box stands on the object's position, centred sideways: at scale 2 it is 1.4 units
        // wide and 2.2 high.
        const Vec3 feet = DrawnPosition(object);
        const Vec3 scale = object.transform().lossyScale();
        const float w = 0.7f * std::fabs(scale.x), h = 1.1f * std::fabs(scale.y);
        const Color color = Tint(figureColor, figure->color);
        const SDL_FRect r =
            WorldRect(camera, {feet.x - w * 0.5f, feet.y}, {feet.x + w * 0.5f, feet.y + h});
        batch_.Rect(r, color);
        batch_.Outline(r, Darker(color, 0.5f));
        return;
    }
    // Finds the look for the object's base name and keeps it, null included, until the object is
    // renamed. It also fills record.baseName, so it has to run before that name is used.
    auto nameLook = [&]() {
        if (!record.nameKnown || record.nameOf != object.name()) {
            record.nameOf = object.name();
            record.baseName = BaseName(object.name());
            record.nameLook = looks ? looks->Find(record.baseName) : nullptr;
            record.nameKnown = true;
        }
        return record.nameLook;
    };
    if (Effect* effect = record.effect; effect && effect->isPlaying() && looks) {
        // A reference, not a copy: nameLook on the next line may still change the string it refers
        // to.
        const std::string& name = record.baseName;
        if (const Look* look = nameLook()) {
            const float d = std::max(0.01f, effect->duration);
            const float t = effect->loop ? std::fmod(effect->time(), d) / d : effect->time() / d;
            const LookPose pose = look->Pose("play", t, seconds_);
            Placement p = Place(camera, object, pose.offset, pose.rotation, pose.scale, false,
                                object.transform().rotationZ());
            p.tint = {1, 1, 1, 1};
            p.alpha = pose.alpha;
            DrawLook(*look, name, "play", p);
        }
        // A playing effect ends here even without a look, so its tag or collider does not get
        // drawn in its place.
        return;
    }
    // The tag's colour is looked up once per record; Draw clears the records when tagColors
    // changes, which makes this run again.
    if (!record.tagKnown) {
        const auto it = tagColors.find(object.tag());
        record.tagColored = it != tagColors.end();
        if (record.tagColored) record.tagColor = it->second;
        record.tagKnown = true;
    }
    if (record.tagColored && record.BodyArea()) {
        const Figure* f = drawn.below ? drawn.below->figure : nullptr;
        // With looks the figure below draws; a body whose figure has none still shows.
        if (!f || !looks || !FigureLook(*drawn.below)) DrawBody(camera, object, record.tagColor, f);
        return;
    }
    // What is left counts as a projectile when it has no tag, no figure in or under it and an
    // enabled circle.
    if (!object.tag().empty() || drawn.below) return;
    CircleCollider* circle = record.circle;
    if (!circle || !circle->enabled()) return;
    const Look* named = nameLook();
    const std::string& name = record.baseName;
    const Look* look = named;
    if (!look && looks) look = looks->Find(PROJECTILE_LOOK);
    const Vec2 origin = WorldToDrawable(camera, DrawnPosition(object));
    if (!Visible(origin)) return;
    float turn = object.transform().rotationZ();
    if (motion) {
        const Vec3 v = motion->Velocity(object);
        if (v.Length() > 0.05f) turn = std::atan2(v.y, v.x) / DEG;
    }
    if (!look) {
        // Without any look a projectile is a yellow square, 8 reference units a side, so it scales
        // with the window: 4 pixels at scale 0.5.
        const float h = 4 * layout_.scale;
        batch_.Rect({origin.x - h, origin.y - h, 2 * h, 2 * h}, {1, 0.9f, 0.2f, 1});
        return;
    }
    const LookPose pose = look->Pose("fly", 0, seconds_);
    Placement p = Place(camera, object, pose.offset, pose.rotation, pose.scale, false, turn);
    p.tint = {1, 1, 1, 1};
    p.alpha = pose.alpha;
    // The name also chooses the image file in DrawLook, so it has to be the one the look was found
    // under.
    DrawLook(*look, look == named ? name : PROJECTILE_LOOK, "fly", p);
}

// An empty name gives white, which leaves the widget's own colour untouched; a listed name gives
// its listed colour; any other gets one derived from its letters.
Color SdlSceneRenderer::SpriteColor(const std::string& sprite) const {
    if (sprite.empty()) return {1, 1, 1, 1};
    if (auto it = spriteColors.find(sprite); it != spriteColors.end()) return it->second;
    // FNV-1a: the same name gets the same colour in every run.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : sprite) h = (h ^ ch) * 16777619u;
    // Each channel takes its own byte of the hash and maps 0 to 255 onto 0.3 to 0.7, which avoids
    // colours near black or white.
    auto part = [h](int shift) {
        return 0.3f + 0.4f * static_cast<float>((h >> shift) & 0xFF) / 255.0f;
    };
    return {part(0), part(8), part(16), 1};
}

// Builds a fan of triangles from the centre to each pair of neighbouring outline points, so 5
// points make 4 triangles. It goes straight to SDL, so the caller has to flush the batch first. A
// null texture gives a plain coloured sweep.
void SdlSceneRenderer::DrawRadial(const SDL_FRect& r, float fill, SDL_Texture* texture,
                                  Color color) {
    const std::vector<Vec2> edge = RadialFillOutline({r.x, r.y}, {r.w, r.h}, fill);
    if (edge.size() < 2) return;
    const SDL_Color c{static_cast<Uint8>(std::clamp(color.r, 0.0f, 1.0f) * 255),
                      static_cast<Uint8>(std::clamp(color.g, 0.0f, 1.0f) * 255),
                      static_cast<Uint8>(std::clamp(color.b, 0.0f, 1.0f) * 255),
                      static_cast<Uint8>(std::clamp(color.a, 0.0f, 1.0f) * 255)};
    auto vertex = [&](Vec2 p) {
        // The texture coordinate is the point's place within the box, from 0 to 1, so the sweep
        // uncovers a picture that stays still.
        return SDL_Vertex{{p.x, p.y}, c, {(p.x - r.x) / r.w, (p.y - r.y) / r.h}};
    };
    std::vector<SDL_Vertex> fan;
    fan.reserve((edge.size() - 1) * 3);
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    for (std::size_t i = 0; i + 1 < edge.size(); ++i) {
        fan.push_back(vertex(centre));
        fan.push_back(vertex(edge[i]));
        fan.push_back(vertex(edge[i + 1]));
    }
    SDL_RenderGeometry(renderer_, texture, fan.data(), static_cast<int>(fan.size()), nullptr, 0);
}

// Each text drawn is also noted in texts_ with its object, a list that Draw empties at the start
// of a frame. The alignment must hold a TextAlignment value, as it is cast back without a check.
void SdlSceneRenderer::DrawText(GameObject& object, const std::string& text, int px, Color color,
                                int alignment, const SDL_FRect& box) {
    if (!text_ || text.empty()) return;
    batch_.Flush();
    texts_.emplace_back(&object, text);
    const auto align = static_cast<TextAlignment>(alignment);
    // A dark shadow keeps light text readable over the sky and over bright bars.
    const float off = std::max(1.0f, px * 0.07f);
    // The shadow goes first so that the text lies over it. At 40 pixels it is shifted by 2.8, and
    // it fades along with the text's alpha.
    text_->Draw(text, px, {0, 0, 0, color.a * 0.7f}, align,
                {box.x + off, box.y + off, box.w, box.h});
    text_->Draw(text, px, color, align, box);
}

// Looks at direct children, not deeper ones. DrawWidget asks this so that a button without an
// image of its own gets no outline when a child already supplies the picture.
bool SdlSceneRenderer::ChildPictured(const GameObject& object) {
    for (const auto& child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        const Image* i = child->GetComponent<Image>();
        if (i && i->enabled() && (Art(i->sprite) || icons_.Has(i->sprite))) return true;
    }
    return false;
}

// Paints the parts of one widget from bottom to top: image, button outline, slider, text. An image
// takes the first source that fits: radial sweep, image file, SVG icon, look, then a flat colour.
void SdlSceneRenderer::DrawWidget(GameObject& object, const DrawRecord& record) {
    const auto* rect = record.rect;
    if (!rect || !rect->enabled()) return;
    const SDL_FRect r = ReferenceRect(*rect);
    const Image* image = record.image;
    if (image && image->enabled() && image->color.a > 0) {
        // The part of the box that is filled. At 0.25 a box 200 wide fills 50 from the left; one
        // 80 high fills 20, and its y moves down by 60 so that the bar grows from the bottom. A
        // radial fill keeps the full box, as DrawRadial takes the amount itself.
        SDL_FRect fill = r;
        const float f = image->fillAmount;
        switch (image->fillMethod) {
            case ImageFill::Simple:
                break;
            case ImageFill::Horizontal:
                fill.w = r.w * f;
                break;
            case ImageFill::Vertical:
                fill.h = r.h * f;
                fill.y = r.y + r.h - fill.h;
                break;
            case ImageFill::Radial:
                break;
        }
        // A look has no way to show a part of itself, so it is considered for simple images alone.
        const Look* look =
            looks && image->fillMethod == ImageFill::Simple ? looks->Find(image->sprite) : nullptr;
        if (image->fillMethod == ImageFill::Radial) {
            batch_.Flush();
            SDL_Texture* texture = Art(image->sprite);
            // This gives null for a nine-slice as well as for an unknown name; the sweep then uses
            // the sprite's derived colour.
            if (!texture) texture = icons_.Filling(image->sprite, r);
            DrawRadial(r, f, texture,
                       texture ? image->color : Tint(SpriteColor(image->sprite), image->color));
        } else if (SDL_Texture* texture = Art(image->sprite)) {
            batch_.Flush();
            SDL_SetTextureColorMod(texture, static_cast<Uint8>(image->color.r * 255),
                                   static_cast<Uint8>(image->color.g * 255),
                                   static_cast<Uint8>(image->color.b * 255));
            SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(image->color.a * 255));
            SDL_RenderCopyF(renderer_, texture, nullptr, &fill);
        } else if (icons_.Has(image->sprite)) {
            batch_.Flush();
            // A bar's picture is drawn whole and shows as far as it is filled.
            icons_.Draw(image->sprite, r, layout_.scale, image->color,
                        image->fillMethod == ImageFill::Simple ? nullptr : &fill);
        } else if (look) {
            Placement p;
            // Maps the look's unit square, centred on its origin, onto the widget. In a box of
            // 200x50 at {0, 0} the look's point {0.5, 0.5} lands on {200, 0}, the top right
            // corner.
            p.origin = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
            p.unitX = {r.w, 0};
            p.unitY = {0, -r.h};
            p.tint = image->color;
            const LookPose pose = look->Pose("", 0, seconds_);
            p.alpha = pose.alpha;
            DrawLook(*look, image->sprite, "", p);
        } else {
            const Color c = Tint(SpriteColor(image->sprite), image->color);
            batch_.Rect(fill, c);
            // Panels and buttons get a rim so that they read as shapes.
            if (image->fillMethod == ImageFill::Simple && r.w > 24 && r.h > 24)
                batch_.Outline(r, Darker(c, 0.55f), std::max(1.0f, 2 * layout_.scale));
        }
    }
    const Button* button = record.button;
    // Reached by a button that would otherwise be invisible; grey shows that it cannot be pressed.
    if (button && button->enabled() && !(image && image->enabled()) && !ChildPictured(object))
        batch_.Outline(r,
                       button->interactable ? Color{1, 1, 1, 0.9f} : Color{0.5f, 0.5f, 0.5f, 0.9f},
                       std::max(1.0f, 2 * layout_.scale));
    if (const Slider* slider = record.slider; slider && slider->enabled()) {
        // The track takes the middle fifth of the height, and the knob is centred on the value: at
        // 0.5 in a box of 200x30 it is 24 wide and starts at 88. At either end half of it reaches
        // past the box.
        const float v = slider->normalizedValue();
        batch_.Rect({r.x, r.y + r.h * 0.4f, r.w, r.h * 0.2f}, {0.15f, 0.12f, 0.12f, 0.9f});
        batch_.Rect({r.x, r.y + r.h * 0.4f, r.w * v, r.h * 0.2f}, {0.4f, 0.75f, 0.4f, 1});
        const float knob = std::max(6.0f, r.h * 0.8f);
        batch_.Rect({r.x + r.w * v - knob * 0.5f, r.y + (r.h - knob) * 0.5f, knob, knob},
                    {0.95f, 0.92f, 0.85f, 1});
    }
    const Text* text = record.text;
    if (text && text->enabled()) {
        const int px = static_cast<int>(std::lround(text->fontSize * layout_.scale));
        DrawText(object, text->text, px, text->color, static_cast<int>(text->alignment), r);
    }
}

// Keeps the unmoving part of the backdrop as a picture and marks the rows that can be copied from
// it. True means that picture, row marks and shift are ready for CopyBackdrop; false means that
// all layers have to be drawn this frame.
bool SdlSceneRenderer::PrepareBackdrop(const Camera& camera, const SDL_FRect& whole, Color skyTint,
                                       int drawableWidth, int drawableHeight) {
    if (!backdrop || !groundY || area_.w <= 0 || area_.h <= 0) {
        lastBackdropKey_.clear();
        return false;
    }
    // The picture is made, and its rows told apart, for the view without its shake.
    const Vec2 shake = shake_;
    // WorldToDrawable adds shake_, so it is set to zero for the measurement and put back. Each way
    // out of this method has to leave the frame's shake in place.
    shake_ = {};
    // Two mapped points are enough to notice a change of both position and scale in the view.
    const Vec2 o = WorldToDrawable(camera, {0, 0, 0}), u = WorldToDrawable(camera, {1, 1, 0});
    shake_ = shake;
    const Vec2 shakePixels = WorldToDrawable(camera, {0, 0, 0}) - o;
    // Everything the still part's pixels follow from.
    const Vec3 at = camera.transform().position();
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    std::vector<float> key{static_cast<float>(drawableWidth),
                           static_cast<float>(drawableHeight),
                           static_cast<float>(area_.x),
                           static_cast<float>(area_.y),
                           static_cast<float>(area_.w),
                           static_cast<float>(area_.h),
                           at.x,
                           at.y,
                           at.z,
                           o.x,
                           o.y,
                           u.x,
                           u.y,
                           min.x,
                           min.y,
                           max.x,
                           max.y,
                           *groundY,
                           skyTint.r,
                           skyTint.g,
                           skyTint.b,
                           skyTint.a,
                           bossSky ? 1.0f : 0.0f};
    // The stage and the look table by address, 24 bits to a number (a float holds them exactly).
    for (const void* p : {static_cast<const void*>(backdrop), static_cast<const void*>(looks)})
        for (int shift = 0; shift < 64; shift += 24)
            key.push_back(
                static_cast<float>((reinterpret_cast<std::uintptr_t>(p) >> shift) & 0xFFFFFF));
    // A view that changed since the last frame may go on changing: drawn as it is until it
    // stands still for a frame.
    if (key != lastBackdropKey_ || !cacheBackdrop) {
        // The frame in which a view settles stores the key and is drawn live; the next one with
        // the same key builds the picture. With cacheBackdrop off each frame ends here.
        lastBackdropKey_ = std::move(key);
        return false;
    }
    shake_ = {};
    if (!backdropValid_ || key != backdropKey_) {
        // Marked invalid before the work starts, so that leaving early does not pass off a
        // half-made picture as finished.
        backdropValid_ = false;
        if (!backdropTexture_ || backdropWidth_ != drawableWidth ||
            backdropHeight_ != drawableHeight) {
            if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
            // The software renderer copies a picture of the window's own format row by row.
            Uint32 format = SDL_PIXELFORMAT_ARGB8888;
            // Applies to the renderer called "software"; others keep ARGB. If no target texture
            // can be made in the window's format, ARGB is tried after all.
            SDL_RendererInfo info{};
            if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string(info.name) == "software")
                if (SDL_Window* window = SDL_RenderGetWindow(renderer_))
                    format = SDL_GetWindowPixelFormat(window);
            backdropTexture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET,
                                                 drawableWidth, drawableHeight);
            if (!backdropTexture_)
                backdropTexture_ =
                    SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      drawableWidth, drawableHeight);
            backdropWidth_ = drawableWidth;
            backdropHeight_ = drawableHeight;
        }
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        if (!backdropTexture_ || SDL_SetRenderTarget(renderer_, backdropTexture_) != 0) {
            shake_ = shake;
            return false;
        }
        // Without blending a copy replaces the pixels under it, which is right for a finished
        // picture and cheaper.
        SDL_SetTextureBlendMode(backdropTexture_, SDL_BLENDMODE_NONE);
        // The picture has the size of the whole drawable, so the same clip and coordinates serve
        // for it and for the screen.
        SDL_RenderSetClipRect(renderer_, &area_);
        SdlBackdrop::DrawStill(*this, camera, *backdrop, whole, skyTint);
        batch_.Flush();
        SDL_SetRenderTarget(renderer_, target);
        SDL_RenderSetClipRect(renderer_, &area_);
        // The two keys are equal at this point; the new one was moved or compared into
        // lastBackdropKey_ before.
        backdropKey_ = lastBackdropKey_;
        backdropValid_ = true;
        ++backdropBuilds_;
    }
    // Rows only still layers reach are copied; the others are drawn as ever. The shake moves
    // what they show this far.
    const int reach = static_cast<int>(std::ceil(std::fabs(shakePixels.y)));
    SdlBackdrop::MarkRows(*this, camera, *backdrop, *groundY, area_, reach, backdropRows_);
    // Put back after MarkRows, which has to judge the rows by the unshaken view.
    shake_ = shake;
    // Under a shake the still picture moves as its nearest layer does.
    float depth = 0;
    for (const BackdropLayer& layer : backdrop->layers)
        if (layer.drift == 0) depth = std::max(depth, layer.depth);
    // Whole pixels, since the copy uses integer rectangles. With a shake of 10 pixels and still
    // layers at depths 0.2 and 0.5 the picture moves by 5.
    backdropShift_ = {static_cast<float>(std::lround(shakePixels.x * depth)),
                      static_cast<float>(std::lround(shakePixels.y * depth))};
    return true;
}

// Joins neighbouring rows marked 1 into one copy: marks 1, 1, 0, 1 give a copy of rows 0 to 1 and
// another of row 3. Rows with another mark are left to the layer drawing.
void SdlSceneRenderer::CopyBackdrop() {
    batch_.Flush();
    const int dx = static_cast<int>(backdropShift_.x), dy = static_cast<int>(backdropShift_.y);
    const int rows = static_cast<int>(backdropRows_.size());
    for (int from = 0; from < rows;) {
        const bool copy = backdropRows_[static_cast<std::size_t>(from)] == 1;
        int to = from + 1;
        while (to < rows && (backdropRows_[static_cast<std::size_t>(to)] == 1) == copy) ++to;
        if (copy) {
            // Shaken, the picture moves; what it leaves open shows what was drawn below.
            SDL_Rect dst{area_.x, area_.y + from, area_.w, to - from};
            // The source is taken from where the shift came from and cut to the area, then moved
            // back. With a shift of 5 in an area 100 wide, columns 0 to 94 are copied to 5 to 99,
            // and the first five stay open.
            SDL_Rect src{dst.x - dx, dst.y - dy, dst.w, dst.h};
            const SDL_Rect keep{area_.x, area_.y, area_.w, area_.h};
            SDL_Rect inside;
            if (SDL_IntersectRect(&src, &keep, &inside)) {
                dst = {inside.x + dx, inside.y + dy, inside.w, inside.h};
                if (queue_.holding()) {
                    queue_.CopyOpaque(backdropTexture_, inside, dst);
                } else {
                    SDL_RenderCopy(renderer_, backdropTexture_, &inside, &dst);
                }
            }
        }
        from = to;
    }
}

// The order of the steps is fixed: records, layout and area, still backdrop, sky, layers and
// ground, world objects, end of the queue, then widgets over everything.
void SdlSceneRenderer::Draw(World& world, int drawableWidth, int drawableHeight) {
    // The records hold pointers into the look table and colours copied from tagColors, so both
    // would be stale after a change.
    if (looks != recordedLooks_ || tagColors != recordedTagColors_) {
        records_.Clear();
        recordedLooks_ = looks;
        recordedTagColors_ = tagColors;
    }
    records_.NextFrame();
    drawn_.clear();
    // Objects of the persistent scene come later in drawn_, so at equal order they are drawn over
    // those of the active scene.
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots()) Collect(*root, nullptr, nullptr);
    // The share of a fixed step that has built up since the last one: half a step waiting gives
    // 0.5. The clamp holds it to one step when more time is waiting.
    alpha_ = std::clamp(static_cast<float>(world.clock().accumulator / Clock::FIXED_DELTA_TIME),
                        0.0f, 1.0f);
    seconds_ = world.clock().time;
    // Marks run on unscaled time, so slowing the game's clock does not stretch flashes and shakes.
    markTime_ = world.clock().unscaledTime;
    shake_ = marks ? marks->ShakeAt(markTime_) * std::clamp(shakeStrength, 0.0f, 1.0f) : Vec2{};
    batch_.ResetCount();
    texts_.clear();
    // Setting the folder forgets all cached icons, so it is done on a change and not every frame.
    if (iconsDir_ != artDir) {
        icons_.SetArtDir(artDir);
        iconsDir_ = artDir;
    }

    Vec2 reference{1920, 1080};
    float match = Canvas::FIT_INSIDE;
    // The first canvas in tree order decides the layout for the world and for all widgets; without
    // one the defaults above hold.
    for (const Drawn& d : drawn_)
        if (const Canvas* c = d.record->canvas) {
            reference = c->layoutResolution();
            match = c->matchWidthOrHeight;
            break;
        }
    layout_ = ReferenceLayout::Fit(reference, drawableWidth, drawableHeight, match);

    area_ = {static_cast<int>(std::lround(layout_.offset.x)),
             static_cast<int>(std::lround(layout_.offset.y)),
             static_cast<int>(std::lround(reference.x * layout_.scale)),
             static_cast<int>(std::lround(reference.y * layout_.scale))};
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A backdrop's sky is opaque over the whole area: with no bars beside it, clearing the window
    // first would only write every pixel twice (a whole frame's memory on a software renderer).
    const bool barsShow = area_.x > 0 || area_.y > 0 || area_.x + area_.w < drawableWidth ||
                          area_.y + area_.h < drawableHeight;
    if (!backdrop || barsShow) {
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(barColor.r * 255),
                               static_cast<Uint8>(barColor.g * 255),
                               static_cast<Uint8>(barColor.b * 255), 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderSetClipRect(renderer_, &area_);

    Color skyTint{1, 1, 1, 1};
    if (sky && !sky->IsDestroyed()) {
        const Figure* f = sky->GetComponent<Figure>();
        // The sky's own figure comes first, then the first child that has one; the check inside
        // keeps later children from replacing it.
        for (const auto& child : sky->children())
            if (!f) f = child->GetComponent<Figure>();
        if (f && f->enabled()) skyTint = f->color;
    }
    const Color skyNow = Tint(skyColor, skyTint);
    const SDL_FRect whole{static_cast<float>(area_.x), static_cast<float>(area_.y),
                          static_cast<float>(area_.w), static_cast<float>(area_.h)};
    const Camera* camera = Camera::main();
    // Made before the world's draws are held back.
    backdropCopied_ =
        camera && PrepareBackdrop(*camera, whole, skyTint, drawableWidth, drawableHeight);
    // Without a camera the next view counts as changed, so it is drawn live for a frame before a
    // picture is made.
    if (!camera) lastBackdropKey_.clear();
    if (hideCovered) queue_.Begin(area_);
    // The sky darkens toward the top.
    if (backdrop) {
        SdlBackdrop::DrawSky(*this, *backdrop, whole, skyTint);
    } else {
        // In soft steps over the upper half: one darker band read as a hard seam across the menu.
        batch_.Rect(whole, skyNow);
        constexpr int BANDS = 16;
        for (int i = 0; i < BANDS; ++i) {
            // Both edges are rounded down by the same formula, so each band ends exactly where the
            // next begins, with no gap or overlap. The factor rises from about 0.864 in the top
            // band to 0.996 in the last, which hides the step to the plain sky.
            const float y = std::floor(whole.y + whole.h * 0.5f * i / BANDS);
            const float next = std::floor(whole.y + whole.h * 0.5f * (i + 1) / BANDS);
            batch_.Rect({whole.x, y, whole.w, next - y},
                        Darker(skyNow, 0.86f + 0.14f * (i + 0.5f) / BANDS));
        }
    }

    widgets_.clear();
    drawnWorld_.clear();
    // Each object is looked at once for whether it is a widget (a component search per object).
    std::vector<const Drawn*> widgetObjects, worldObjects;
    for (const Drawn& d : drawn_) {
        if (d.record->rect) {
            widgetObjects.push_back(&d);
        } else {
            worldObjects.push_back(&d);
            // Only figures, effects and projectiles are drawn where they move: the others need
            // no record of their motion.
            if (d.record->figure || d.record->effect || d.record->circle)
                drawnWorld_.push_back(d.object);
        }
    }
    if (camera) {
        if (backdrop) {
            SdlBackdrop::DrawLayers(*this, *camera, *backdrop,
                                    backdropCopied_ ? &backdropRows_ : nullptr);
            // Over the still layers, whose covered rows the held-back draws then leave out;
            // nothing that drifts, and not the ground, reaches the rows it copies.
            if (backdropCopied_) CopyBackdrop();
            if (groundY) SdlBackdrop::DrawGround(*this, *camera, *backdrop, *groundY);
        } else {
            DrawGround(*camera, drawableWidth);
        }
        for (const Drawn* d : worldObjects) DrawWorldObject(*camera, *d);
        SdlFightMarks::DrawBursts(*this, *camera);
    } else {
        // Nothing of the world was drawn, so the motion history is given an empty list.
        drawnWorld_.clear();
    }
    // The last batched shapes have to reach the queue before it ends, or they would miss the world
    // pass.
    batch_.Flush();
    if (queue_.holding()) queue_.End();
    // Not before this point: until the queue has ended it may hold copies of these textures. Looks
    // still in use are made again on the next frame.
    if (lookCacheFull_) {
        for (auto& [key, cached] : lookCache_)
            if (cached.texture) SDL_DestroyTexture(cached.texture);
        lookCache_.clear();
        lookCacheFull_ = false;
    }
    if (motion) motion->Watch(drawnWorld_);

    // Widgets by their canvas' sorting order, then in tree order.
    std::vector<std::pair<int, const Drawn*>> sorted;
    // A widget without a canvas sorts as order 0. The sort has to be stable: orders 0, 10, 0
    // become 0, 0, 10 with the two zeros still in tree order, so children stay above their
    // parents.
    for (const Drawn* d : widgetObjects)
        sorted.emplace_back(d->canvas ? d->canvas->sortingOrder : 0, d);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Null stands for the clip to the whole area that is already set, so widgets outside lists
    // cause no change at the start.
    const ScrollList* clipped = nullptr;
    for (auto& [order, d] : sorted) {
        GameObject* o = d->object;
        // Rows of a scroll list show only inside the list.
        const ScrollList* list = d->listAbove;
        if (list != clipped) {
            // Shapes waiting in the batch belong to the previous clip and would be cut by the new
            // one.
            batch_.Flush();
            SDL_Rect clip = area_;
            if (list)
                if (const auto* lr = list->gameObject()->GetComponent<RectTransform>()) {
                    const SDL_FRect f = ReferenceRect(*lr);
                    const SDL_Rect lrect{static_cast<int>(f.x), static_cast<int>(f.y),
                                         static_cast<int>(f.w), static_cast<int>(f.h)};
                    // Cut to the area as well, so that a list reaching past the edge does not draw
                    // over the bars.
                    SDL_IntersectRect(&area_, &lrect, &clip);
                }
            SDL_RenderSetClipRect(renderer_, &clip);
            clipped = list;
        }
        DrawWidget(*o, *d->record);
        // Filled in drawing order, so later entries lie on top; widgets that drew nothing are
        // included.
        widgets_.push_back(o);
    }
    // The last shapes still need the clip, so they go out before it is lifted.
    batch_.Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
