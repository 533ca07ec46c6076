#include "ui/BaseHealthBar.h"

#include <algorithm>
#include <string>

#include "battle/Tower.h"
#include "ui/ScreenOnly.h"

namespace Quarlow::UI {

void BaseHealthBar::Update() {
    if (DropUnshownFrameCall(*this, engine::World::CALLS_UPDATE)) return;
    const TowerDefense::Tower* tower = baseTower.Get();
    if (!tower) return;
    const TowerDefense::Stats& s = tower->TowerStats();
    // The blow that fells the tower may take more than it had left.
    const int health = std::max(0, s.Health);
    if (engine::Image* bar = healthBarImage.Get())
        bar->SetFillAmount(
            s.MaxHealth > 0 ? static_cast<float>(health) / static_cast<float>(s.MaxHealth) : 0.0f);
    engine::Text* text = healthText.Get();
    if (!text) return;
    // The text changes far less often than it is looked at; build it only when its numbers did
    // (or something else wrote over it).
    if (text != shownOn_ || health != shownHealth_ || s.MaxHealth != shownMaxHealth_ ||
        text->text != shown_) {
        shown_ = std::to_string(health) + "/" + std::to_string(s.MaxHealth);
        text->text = shown_;
        shownOn_ = text;
        shownHealth_ = health;
        shownMaxHealth_ = s.MaxHealth;
    }
}

}  // namespace Quarlow::UI
