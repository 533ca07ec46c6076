/*
 * Shows the tower's level and EXP, redrawn on the first frame and then on every UpdateEXPUIEvent
 * received while enabled. The event only says that something changed: Refresh reads all its
 * numbers from the tower.
 */
#include "ui/BaseExpBar.h"

#include <string>

#include "battle/Tower.h"
#include "core/CommonFunction.h"

namespace Quarlow::UI {

void BaseExpBar::Start() {
    Refresh();
    started_ = true;
    EventRegister::EventStart<UpdateEXPUIEvent>(this);
}

// Listening begins on the first frame, after the first refresh; later enablings resubscribe.
void BaseExpBar::OnEnable() {
    if (started_) EventRegister::EventStart<UpdateEXPUIEvent>(this);
}

void BaseExpBar::OnDisable() {
    EventRegister::EventStop<UpdateEXPUIEvent>(this);
}

void BaseExpBar::OnEvent(UpdateEXPUIEvent) {
    Refresh();
}

void BaseExpBar::Refresh() {
    const TowerDefense::Tower* tower = baseTower.Get();
    if (!tower) return;
    if (engine::Text* text = levelText.Get())
        text->text = std::to_string(tower->CurrentLevel() + 1);
    // A tower at level 0 shows "1"; with 30 of 120 EXP the bar fills to 0.25. A requirement of 0
    // gives an empty bar instead of a division by zero.
    const int required = TowerDefense::CommonFunction::GetRequiredEXP(tower->CurrentLevel());
    if (engine::Image* bar = expBar.Get())
        bar->SetFillAmount(required > 0 ? tower->CurrentEXP() / static_cast<float>(required)
                                        : 0.0f);
}

}  // namespace Quarlow::UI
