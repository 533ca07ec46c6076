#pragma once

#include "engine/Component.h"

namespace Quarlow::TowerDefense {

// The HUD's bar of the match's progress toward the boss, as the spawner drives it.
class WaveBarView : public engine::ComponentInterface {
public:
    virtual void UpdateTimer(float currentTime, float bossTime) = 0;
    // Endless matches have no boss to count down to.
    virtual void DisableBar() = 0;
};

}  // namespace Quarlow::TowerDefense
