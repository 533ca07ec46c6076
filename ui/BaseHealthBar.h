/*
 * Declares a health display that remembers the text it last wrote, so that it need not build the
 * same string every frame.
 */
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Tower;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The tower's health, looked at every frame.
class BaseHealthBar : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> healthBarImage;
    engine::WeakRef<TowerDefense::Tower> baseTower;
    engine::WeakRef<engine::Text> healthText;

    void Update() override;

private:
    // Only compared, not read through; null at first, so the first text found gets written.
    const engine::Text* shownOn_ = nullptr;
    int shownHealth_ = 0;
    int shownMaxHealth_ = 0;
    std::string shown_;
};

}  // namespace Quarlow::UI
