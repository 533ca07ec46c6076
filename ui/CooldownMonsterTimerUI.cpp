/*
 * Counts down by frame time once Start has run, showing the time left rounded to the nearest
 * second.
 */
#include "ui/CooldownMonsterTimerUI.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Quarlow::UI {

void CooldownMonsterTimerUI::Start() {
    startTimer = true;
}

void CooldownMonsterTimerUI::Update() {
    if (!startTimer) return;
    timer -= engine::Time::deltaTime();
    if (engine::Text* text = timerText.Get())
        text->text = std::to_string(static_cast<int>(std::lround(timer)));
    // Ending at 1 means a timer of 5 runs for about 4 seconds and 0 is not displayed. Clearing the
    // flag keeps a later showing from counting again.
    if (timer <= 1) {
        startTimer = false;
        gameObject()->SetActive(false);
    }
}

}  // namespace Quarlow::UI
