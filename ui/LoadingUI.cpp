/*
 * Animates the loading text by adding dots up to three and then taking them away, one on each
 * timed step.
 */
#include "ui/LoadingUI.h"

namespace Quarlow::UI {

void LoadingUI::Start() {
    InvokeRepeating("Step", STEP_SECONDS, STEP_SECONDS, [this] { Step(); });
}

void LoadingUI::Step() {
    engine::Text* text = comingText.Get();
    if (!text) return;
    if (!isReverse && comingDot <= 2) {
        text->text += ".";
        comingDot += 1;
        if (comingDot > 2) isReverse = true;
        return;
    }
    // Calling pop_back on an empty string is undefined, hence the check.
    if (!text->text.empty()) text->text.pop_back();
    comingDot -= 1;
    if (comingDot <= 0) isReverse = false;
}

}  // namespace Quarlow::UI
