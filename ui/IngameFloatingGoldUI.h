#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace Quarlow::UI {

class IngameGoldUI;

// One coin flying from a kill to the gold counter; hidden while it waits in the pool.
class IngameFloatingGoldUI : public engine::Behaviour {
public:
    float flyTime = 0.5f;

    // `floatingTarget` is a point of the HUD canvas.
    void Initialization(engine::Vec2 floatingTarget, IngameGoldUI* ingameGoldUI);
    bool IsFlying() const;
};

}  // namespace Quarlow::UI
