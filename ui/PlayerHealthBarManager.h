#pragma once

#include "battle/FightViews.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "ui/HealthBarPool.h"

namespace Quarlow::TowerDefense {
class Character;
class SubTower;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The bars over the player's summoned units and sub-towers.
class PlayerHealthBarManager : public HealthBarPool, public TowerDefense::PlayerHealthBars {
public:
    static thread_local engine::WeakRef<PlayerHealthBarManager> Instance;

    void Awake() override;
    CharacterHealthBar* GetHealthBar(TowerDefense::Character* characterData) override;
    // `spawnPos` is a world point; the sub-tower moves its bar itself afterwards.
    CharacterHealthBar* GetHealthBar(TowerDefense::SubTower* subTower,
                                     engine::Vec3 spawnPos) override;
    // Moves a bar of this pool to the screen point of a world position; others are ignored.
    void UpdateHealthBar(TowerDefense::HealthBarView* towerHealthBar, engine::Vec3 newPos) override;
};

}  // namespace Quarlow::UI
