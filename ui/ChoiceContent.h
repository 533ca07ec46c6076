#pragma once

namespace Quarlow::UI {

// Registers the level-up choice (popup, its buttons and combine icons), the selected-skills strip
// and the new-skill popup, together with the skill manager and the tower manager. Safe to call
// more than once.
void RegisterChoiceContent();

}  // namespace Quarlow::UI
