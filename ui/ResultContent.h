#pragma once

namespace Quarlow::UI {

// Registers the match outcome's component types with the content loader: the match controller
// ("GameManager"), the result and reward popups and their rows and stars. Safe to repeat.
void RegisterResultContent();

}  // namespace Quarlow::UI
