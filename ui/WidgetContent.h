#pragma once

namespace Quarlow::UI {

// Registers the engine's interface widgets (rectangles, canvas, texts, images, buttons, sliders,
// lists, layout groups) so that interface templates can author them.
void RegisterWidgetContent();

}  // namespace Quarlow::UI
