/*
 * Fills a bar with the elapsed share of the boss time and pulses the boss icon once. Reports may
 * arrive before Start, so a flag keeps Start from wiping a fill already shown.
 */
#include "ui/WaveBarUI.h"

#include "engine/tween/Tweens.h"

namespace Quarlow::UI {

void WaveBarUI::Start() {
    if (engine::Image* bar = timerBar.Get(); bar && !reported_) bar->SetFillAmount(0);
}

void WaveBarUI::UpdateTimer(float currentTime, float bossTime) {
    reported_ = true;
    // 30 of 120 fills a quarter; a boss time of zero or less shows a full bar instead of dividing
    // by it.
    if (engine::Image* bar = timerBar.Get())
        bar->SetFillAmount(bossTime > 0 ? currentTime / bossTime : 1.0f);
    if (isPlayAnim || currentTime < bossTime) return;
    // Set before the icon is looked up, so later reports past the boss time never start a second
    // pulse.
    isPlayAnim = true;
    if (engine::GameObject* icon = bossIcon.Get()) {
        engine::Transform& t = icon->transform();
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::Scale(t, 1.5f, 0.5f))
            .Append(engine::Tweens::Scale(t, 1.0f, 0.5f));
    }
}

void WaveBarUI::DisableBar() {
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::UI
