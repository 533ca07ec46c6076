/*
 * Plays the losing sound whenever the popup is enabled, and takes its described fields from
 * ResultPopup.
 */
#include "ui/LosePopup.h"

#include "engine/content/Schema.h"
#include "services/AudioManager.h"

namespace Quarlow::UI {

void LosePopup::Describe(engine::content::Schema<LosePopup>& s) {
    s.Inherit<ResultPopup>();
}

void LosePopup::OnEnable() {
    AudioManager::Instance()->PlayEffectSound("lose");
}

}  // namespace Quarlow::UI
