#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// The countdown shown when spawning begins: 5, 4, 3, 2, 1, then it hides itself. It counts only
// the first time it is shown.
class CooldownMonsterTimerUI : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> timerText;
    bool startTimer = false;
    float timer = 5;

    void Start() override;
    void Update() override;
};

}  // namespace Quarlow::UI
