#pragma once

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Tower;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The tower's level (shown from 1) and its EXP toward the next level.
class BaseExpBar : public engine::Behaviour, public GameEventListener<UpdateEXPUIEvent> {
public:
    engine::WeakRef<engine::Image> expBar;
    engine::WeakRef<engine::Text> levelText;
    engine::WeakRef<TowerDefense::Tower> baseTower;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(UpdateEXPUIEvent eventType) override;

private:
    void Refresh();
    bool started_ = false;
};

}  // namespace Quarlow::UI
