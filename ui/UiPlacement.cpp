/*
 * Turns a world point into a point on the interface canvas and moves widgets there. The point goes
 * through the main camera, is rescaled to the layout resolution of the widget's canvas, and ends
 * up in the widget's rect or, without one, its plain transform. Placing is skipped when frames are
 * not shown. Pool filling stands apart: it instantiates a template and hides the result.
 */
#include "ui/UiPlacement.h"

#include "core/FrameDisplay.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/RectTransform.h"

namespace Quarlow::UI {

namespace {
// A null widget, or one with no canvas found, gets 1920 by 1080, so the conversion still has a
// scale.
engine::Vec2 CanvasResolution(const engine::GameObject* widget) {
    if (widget)
        if (auto* canvas = widget->GetComponentInParent<engine::Canvas>())
            return canvas->layoutResolution();
    return {1920, 1080};
}
}  // namespace

std::optional<engine::Vec2> WorldToCanvasPoint(engine::Vec3 world,
                                               const engine::GameObject* widget) {
    engine::Camera* cam = engine::Camera::main();
    // The pixel sizes are divisors below, so a camera without positive sizes counts as no camera.
    if (!cam || cam->pixelWidth <= 0 || cam->pixelHeight <= 0) return std::nullopt;
    engine::Vec3 screen = cam->WorldToScreenPoint(world);
    // The camera renders in device pixels; the canvas is laid out in reference pixels.
    engine::Vec2 ref = CanvasResolution(widget);
    // With a 3840 by 2160 camera and a 1920 by 1080 canvas, screen point (960, 540) becomes (480,
    // 270).
    return engine::Vec2{screen.x * ref.x / static_cast<float>(cam->pixelWidth),
                        screen.y * ref.y / static_cast<float>(cam->pixelHeight)};
}

void PlaceAtCanvasPoint(engine::GameObject* widget, engine::Vec2 point) {
    if (!widget || !FrameDisplay::Shown()) return;
    if (auto* rect = widget->GetComponent<engine::RectTransform>()) {
        rect->SetScreenPosition(point);
    } else {
        // Only x and y move; the widget keeps its own depth.
        engine::Vec3 p = widget->transform().position();
        widget->transform().SetPosition({point.x, point.y, p.z});
    }
}

bool PlaceAtWorldPoint(engine::GameObject* widget, engine::Vec3 world) {
    // Shown is tested here as well because PlaceAtCanvasPoint returns nothing, and true must mean
    // the widget was really placed.
    if (!widget || !FrameDisplay::Shown()) return false;
    std::optional<engine::Vec2> point = WorldToCanvasPoint(world, widget);
    if (!point) return false;
    PlaceAtCanvasPoint(widget, *point);
    return true;
}

engine::Vec2 CanvasPointOf(const engine::GameObject* widget) {
    if (!widget) return {};
    if (auto* rect = widget->GetComponent<engine::RectTransform>()) {
        engine::Rect r = rect->rect();
        // The pivot is a fraction of the size: x 100, width 200 and pivot 0.5 give 200.
        return {r.x + r.width * rect->pivot.x, r.y + r.height * rect->pivot.y};
    }
    engine::Vec3 p = widget->transform().position();
    return {p.x, p.y};
}

engine::GameObject* CreatePooledHidden(const engine::content::TemplateRef& templ,
                                       engine::GameObject* parent, const std::string& owner) {
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!db || templ.empty()) {
        engine::Log::Warning(owner + " has no element template to fill its pool");
        return nullptr;
    }
    engine::GameObject* obj = db->Instantiate(templ.id, parent);
    if (obj) obj->SetActive(false);
    return obj;
}

}  // namespace Quarlow::UI
