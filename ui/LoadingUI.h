#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// The loading text: one, two, three dots and back, a step every half second.
class LoadingUI : public engine::Behaviour {
public:
    static constexpr float STEP_SECONDS = 0.5f;

    engine::WeakRef<engine::Text> comingText;
    int comingDot = 0;
    bool isReverse = false;

    void Start() override;
    void Step();
};

}  // namespace Quarlow::UI
