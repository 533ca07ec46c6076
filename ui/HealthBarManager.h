#pragma once

#include "battle/FightViews.h"
#include "engine/WeakRef.h"
#include "ui/HealthBarPool.h"

namespace Quarlow::TowerDefense {
class Character;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The bars over monsters; a monster takes one on its first hit and keeps it.
class HealthBarManager : public HealthBarPool, public TowerDefense::MonsterHealthBars {
public:
    static thread_local engine::WeakRef<HealthBarManager> Instance;

    void Awake() override;
    CharacterHealthBar* GetHealthBar(TowerDefense::Character* characterData) override;
};

}  // namespace Quarlow::UI
