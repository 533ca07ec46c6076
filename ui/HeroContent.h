#pragma once

namespace Quarlow::UI {

// The hero gallery's widgets.
void RegisterHeroContent();

}  // namespace Quarlow::UI
