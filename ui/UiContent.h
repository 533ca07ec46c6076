#pragma once

namespace Quarlow::UI {

// Registers the interface's component types with the content loader (call before loading).
void RegisterUiContent();

}  // namespace Quarlow::UI
