#pragma once

namespace Quarlow::UI {

// Registers the settings popup, the interface scaler and the test tools with the content loader.
// Safe to repeat.
void RegisterSettingsContent();

}  // namespace Quarlow::UI
