#pragma once

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// The HUD's wave text and the game-speed switch. Every match starts at x1.
class IngameUIManager : public engine::Behaviour, public GameEventListener<WaveUpdateUIEvent> {
public:
    engine::WeakRef<engine::Text> waveText;
    engine::WeakRef<engine::Text> doubleSpeedText;
    // The button that runs ChangeSpeed (an authored binding).
    engine::WeakRef<engine::Button> speedButton;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(WaveUpdateUIEvent eventType) override;

    // The speed button: x1 <-> x2; while a popup pauses the fight, from its close on.
    void ChangeSpeed();

private:
    int speedListener_ = 0;
};

}  // namespace Quarlow::UI
