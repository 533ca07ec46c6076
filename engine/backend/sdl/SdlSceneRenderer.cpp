#include "engine/backend/sdl/SdlSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Camera.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Color Tint(Color base, Color tint) {
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

Color Darker(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

BoxCollider* BodyArea(const GameObject& object) {
    for (BoxCollider* box : object.GetComponents<BoxCollider>())
        if (box->enabled()) return box;
    return nullptr;
}

}  // namespace

ReferenceLayout ReferenceLayout::Fit(Vec2 reference, int drawableWidth, int drawableHeight) {
    ReferenceLayout l;
    if (reference.x <= 0 || reference.y <= 0) reference = {1920, 1080};
    l.reference = reference;
    l.scale =
        std::max(0.0001f, std::min(drawableWidth / reference.x, drawableHeight / reference.y));
    l.offset = {(drawableWidth - reference.x * l.scale) * 0.5f,
                (drawableHeight - reference.y * l.scale) * 0.5f};
    return l;
}

Vec2 ReferenceLayout::ToDrawable(Vec2 p) const {
    return {offset.x + p.x * scale, offset.y + (reference.y - p.y) * scale};
}

Vec2 ReferenceLayout::ToReference(Vec2 p) const {
    return {(p.x - offset.x) / scale, reference.y - (p.y - offset.y) / scale};
}

SdlSceneRenderer::SdlSceneRenderer(SDL_Renderer* renderer, SdlText* text)
    : renderer_(renderer), text_(text) {}

void SdlSceneRenderer::Collect(GameObject& object, std::vector<GameObject*>& out) const {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return;
    out.push_back(&object);
    for (const auto& child : object.children()) Collect(*child, out);
}

Vec2 SdlSceneRenderer::WorldToDrawable(const Camera& camera, Vec3 world) const {
    const Vec3 screen = camera.WorldToScreenPoint(world);
    const float sx = camera.pixelWidth > 0 ? layout_.reference.x / camera.pixelWidth : 1.0f;
    const float sy = camera.pixelHeight > 0 ? layout_.reference.y / camera.pixelHeight : 1.0f;
    return layout_.ToDrawable({screen.x * sx, screen.y * sy});
}

SDL_FRect SdlSceneRenderer::WorldRect(const Camera& camera, Vec2 min, Vec2 max) const {
    const Vec2 a = WorldToDrawable(camera, Vec3(min));
    const Vec2 b = WorldToDrawable(camera, Vec3(max));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

SDL_FRect SdlSceneRenderer::ReferenceRect(const RectTransform& rect) const {
    const Rect r = rect.rect();
    const Vec2 topLeft = layout_.ToDrawable({r.x, r.y + r.height});
    return {topLeft.x, topLeft.y, r.width * layout_.scale, r.height * layout_.scale};
}

void SdlSceneRenderer::FillRect(const SDL_FRect& r, Color c) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlSceneRenderer::OutlineRect(const SDL_FRect& r, Color c) {
    if (c.a <= 0) return;
    SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
    SDL_RenderDrawRectF(renderer_, &r);
}

void SdlSceneRenderer::DrawGround(const Camera& camera, int width) {
    if (!groundY) return;
    Vec2 min, max;
    camera.VisibleBounds(min, max);
    const SDL_FRect ground = WorldRect(camera, {min.x, min.y}, {max.x, *groundY});
    FillRect(ground, groundColor);
    SDL_SetRenderDrawColor(renderer_, 30, 24, 16, 255);
    const float y = ground.y;
    SDL_RenderDrawLineF(renderer_, 0, y, static_cast<float>(width), y);
}

void SdlSceneRenderer::DrawBody(const Camera& camera, GameObject& object, Color color,
                                const Figure* figure) {
    BoxCollider* box = BodyArea(object);
    if (!box) return;
    const Aabb b = box->bounds();
    if (figure) color = Tint(color, figure->color);
    const SDL_FRect body = WorldRect(camera, b.min, b.max);
    FillRect(body, color);
    OutlineRect(body, Darker(color, 0.5f));
    // A stripe on the side the figure faces, so that mirroring shows.
    const bool facesLeft = figure && figure->flipX;
    const float w = std::max(2.0f, body.w * 0.18f);
    const SDL_FRect face{facesLeft ? body.x : body.x + body.w - w, body.y + body.h * 0.12f, w,
                         body.h * 0.2f};
    FillRect(face, Darker(color, 0.45f));
}

void SdlSceneRenderer::DrawWorldObject(const Camera& camera, GameObject& object) {
    if (object.GetComponent<RectTransform>()) return;
    if (auto it = tagColors.find(object.tag()); it != tagColors.end() && BodyArea(object)) {
        DrawBody(camera, object, it->second, object.GetComponentInChildren<Figure>());
        return;
    }
    if (Figure* figure = object.GetComponent<Figure>(); figure && figure->enabled()) {
        // The first figure under a body is drawn as that body.
        for (GameObject* p = object.parent(); p; p = p->parent())
            if (tagColors.count(p->tag()) && BodyArea(*p)) {
                if (p->GetComponentInChildren<Figure>() == figure) return;
                break;
            }
        const Vec3 feet = object.transform().position();
        const Vec3 scale = object.transform().lossyScale();
        const float w = 0.7f * std::fabs(scale.x), h = 1.1f * std::fabs(scale.y);
        const Color color = Tint(figureColor, figure->color);
        const SDL_FRect r =
            WorldRect(camera, {feet.x - w * 0.5f, feet.y}, {feet.x + w * 0.5f, feet.y + h});
        FillRect(r, color);
        OutlineRect(r, Darker(color, 0.5f));
        return;
    }
    if (!object.tag().empty() || object.GetComponentInChildren<Figure>()) return;
    if (CircleCollider* circle = object.GetComponent<CircleCollider>();
        circle && circle->enabled()) {
        const Vec2 c = circle->worldCenter();
        const float h = projectileSize * 0.5f;
        FillRect(WorldRect(camera, {c.x - h, c.y - h}, {c.x + h, c.y + h}), projectileColor);
    }
}

Color SdlSceneRenderer::SpriteColor(const std::string& sprite) const {
    if (sprite.empty()) return {1, 1, 1, 1};
    if (auto it = spriteColors.find(sprite); it != spriteColors.end()) return it->second;
    // FNV-1a: the same name gets the same colour in every run.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : sprite) h = (h ^ ch) * 16777619u;
    auto part = [h](int shift) {
        return 0.3f + 0.4f * static_cast<float>((h >> shift) & 0xFF) / 255.0f;
    };
    return {part(0), part(8), part(16), 1};
}

void SdlSceneRenderer::DrawWidget(GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect || !rect->enabled()) return;
    const SDL_FRect r = ReferenceRect(*rect);
    const Image* image = object.GetComponent<Image>();
    if (image && image->enabled()) {
        SDL_FRect fill = r;
        const float f = image->fillAmount;
        switch (image->fillMethod) {
            case ImageFill::Simple:
                break;
            case ImageFill::Horizontal:
                fill.w = r.w * f;
                break;
            case ImageFill::Vertical:
            case ImageFill::Radial:
                // A radial sweep is shown as a bar rising from the bottom for now.
                fill.h = r.h * f;
                fill.y = r.y + r.h - fill.h;
                break;
        }
        FillRect(fill, Tint(SpriteColor(image->sprite), image->color));
    }
    const Button* button = object.GetComponent<Button>();
    if (button && button->enabled() && !(image && image->enabled()))
        OutlineRect(r, button->interactable ? Color{1, 1, 1, 0.9f} : Color{0.5f, 0.5f, 0.5f, 0.9f});
    const Text* text = object.GetComponent<Text>();
    if (text && text->enabled() && text_) {
        const int px = static_cast<int>(std::lround(text->fontSize * layout_.scale));
        text_->Draw(text->text, px, text->color, text->alignment, r);
    }
}

void SdlSceneRenderer::Draw(World& world, int drawableWidth, int drawableHeight) {
    std::vector<GameObject*> objects;
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots()) Collect(*root, objects);

    Vec2 reference{1920, 1080};
    for (GameObject* o : objects)
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            reference = c->referenceResolution;
            break;
        }
    layout_ = ReferenceLayout::Fit(reference, drawableWidth, drawableHeight);

    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Channel(barColor.r), Channel(barColor.g), Channel(barColor.b),
                           255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area{static_cast<int>(std::lround(layout_.offset.x)),
                        static_cast<int>(std::lround(layout_.offset.y)),
                        static_cast<int>(std::lround(reference.x * layout_.scale)),
                        static_cast<int>(std::lround(reference.y * layout_.scale))};
    SDL_RenderSetClipRect(renderer_, &area);
    FillRect({static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
              static_cast<float>(area.h)},
             skyColor);

    if (const Camera* camera = Camera::main()) {
        DrawGround(*camera, drawableWidth);
        for (GameObject* o : objects) DrawWorldObject(*camera, *o);
    }

    // Widgets by their canvas' sorting order, then in tree order.
    std::vector<std::pair<int, GameObject*>> widgets;
    for (GameObject* o : objects)
        if (o->GetComponent<RectTransform>()) {
            const Canvas* c = o->GetComponentInParent<Canvas>();
            widgets.emplace_back(c ? c->sortingOrder : 0, o);
        }
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, o] : widgets) DrawWidget(*o);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
