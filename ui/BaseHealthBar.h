#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Tower;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The tower's health, redrawn every frame.
class BaseHealthBar : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> healthBarImage;
    engine::WeakRef<TowerDefense::Tower> baseTower;
    engine::WeakRef<engine::Text> healthText;

    void Update() override;
};

}  // namespace Quarlow::UI
