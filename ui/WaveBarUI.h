#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// The match's progress toward the boss; the boss icon pulses once when the boss time is reached.
class WaveBarUI : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> timerBar;
    engine::WeakRef<engine::GameObject> bossIcon;
    bool isPlayAnim = false;

    void UpdateTimer(float currentTime, float bossTime);
    // Endless matches have no boss to count down to.
    void DisableBar();
};

}  // namespace Quarlow::UI
