/*
 * Shows one star by switching between two objects, the lit one and the dark one, so that exactly
 * one is active when both exist.
 */
#include "ui/VictoryStar.h"

#include "engine/content/Schema.h"

namespace Quarlow::UI {

void VictoryStar::Describe(engine::content::Schema<VictoryStar>& s) {
    s.Field("blackStar", &VictoryStar::blackStar);
    s.Field("yellowStar", &VictoryStar::yellowStar);
}

void VictoryStar::Initialization(bool isDisplay) {
    if (engine::GameObject* lit = yellowStar.Get()) lit->SetActive(isDisplay);
    if (engine::GameObject* dark = blackStar.Get()) dark->SetActive(!isDisplay);
}

// Reads the lit object's own active flag, so a missing object counts as not lit.
bool VictoryStar::IsLit() const {
    const engine::GameObject* lit = yellowStar.Get();
    return lit && lit->activeSelf();
}

}  // namespace Quarlow::UI
