#pragma once

#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/content/References.h"

namespace Quarlow::UI {

// A world point as a point of the HUD canvas (reference pixels), through the main camera; empty
// when the scene has no camera.
std::optional<engine::Vec2> WorldToCanvasPoint(engine::Vec3 world,
                                               const engine::GameObject* widget);

// Puts a widget's pivot on the canvas point under a world point. False (widget untouched) without
// a camera, or on a thread whose frames are not shown.
bool PlaceAtWorldPoint(engine::GameObject* widget, engine::Vec3 world);

// Where a widget's pivot sits on the canvas: the counterpart of PlaceAtWorldPoint for widgets
// that fly to another widget. Placing does nothing on a thread whose frames are not shown.
engine::Vec2 CanvasPointOf(const engine::GameObject* widget);
void PlaceAtCanvasPoint(engine::GameObject* widget, engine::Vec2 point);

// Builds one pooled element from its template under `parent`, hidden. Null (logged once per
// call) when there is no content or the template is unknown.
engine::GameObject* CreatePooledHidden(const engine::content::TemplateRef& templ,
                                       engine::GameObject* parent, const std::string& owner);

}  // namespace Quarlow::UI
