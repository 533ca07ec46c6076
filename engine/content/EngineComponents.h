#pragma once

namespace engine::content {

// Registers the engine's own component types under their class names: "Camera", "BoxCollider",
// "CircleCollider", "Figure", "Effect" and the interface widgets. Safe to call more than once.
void RegisterEngineComponents();

// The interface widgets alone: "RectTransform", "Canvas", "Text", "Image", "Button", "Slider",
// "ScrollList", "LayoutGroup".
void RegisterWidgetComponents();

}  // namespace engine::content
