#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "match/WaveBarView.h"

namespace Quarlow::UI {

// The match's progress toward the boss; the boss icon pulses once when the boss time is reached.
class WaveBarUI : public engine::Behaviour, public TowerDefense::WaveBarView {
public:
    engine::WeakRef<engine::Image> timerBar;
    engine::WeakRef<engine::GameObject> bossIcon;
    bool isPlayAnim = false;

    // Empty until the spawner's first report: no time has passed before the first wave.
    void Start() override;
    void UpdateTimer(float currentTime, float bossTime) override;
    void DisableBar() override;

private:
    bool reported_ = false;
};

}  // namespace Quarlow::UI
