#include "ui/BaseHealthBar.h"

#include <string>

#include "battle/Tower.h"

namespace Quarlow::UI {

void BaseHealthBar::Update() {
    const TowerDefense::Tower* tower = baseTower.Get();
    if (!tower) return;
    const TowerDefense::Stats& s = tower->TowerStats();
    if (engine::Image* bar = healthBarImage.Get())
        bar->SetFillAmount(s.MaxHealth > 0
                               ? static_cast<float>(s.Health) / static_cast<float>(s.MaxHealth)
                               : 0.0f);
    if (engine::Text* text = healthText.Get())
        text->text = std::to_string(s.Health) + "/" + std::to_string(s.MaxHealth);
}

}  // namespace Quarlow::UI
