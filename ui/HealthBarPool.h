#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "ui/CharacterHealthBar.h"

namespace Quarlow::UI {

// The pool shared by the monsters' and the player side's health-bar managers: 10 bars made on
// the first frame, the first hidden one lent out, a new one made only when all are shown.
class HealthBarPool : public engine::Behaviour {
public:
    static constexpr int PRE_FILLED_BARS = 10;

    std::vector<engine::WeakRef<CharacterHealthBar>> healthBarPool;
    engine::content::TemplateRef healthBar;
    engine::WeakRef<engine::GameObject> healthBarTransform;

    void Start() override;
    bool InPool(const CharacterHealthBar* bar) const;

protected:
    // A free bar, shown; null only when no bar can be made.
    CharacterHealthBar* TakeBar();

private:
    CharacterHealthBar* CreateBar();
};

}  // namespace Quarlow::UI
