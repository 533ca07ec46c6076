#pragma once

namespace engine::content {

// Registers the engine's own component types under their class names: "Camera", "BoxCollider",
// "CircleCollider", "Figure", "Effect". Safe to call more than once.
void RegisterEngineComponents();

}  // namespace engine::content
