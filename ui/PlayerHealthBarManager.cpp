/*
 * Hands out pooled health bars for characters and sub-towers and moves them on request. The
 * instance that registers in Awake is also set as PlayerHealthBars::Current, the interface through
 * which battle code can reach it.
 */
#include "ui/PlayerHealthBarManager.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<PlayerHealthBarManager> PlayerHealthBarManager::Instance;

void PlayerHealthBarManager::Awake() {
    // A second manager destroys itself and leaves both registrations with the first.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    TowerDefense::PlayerHealthBars::Current = this;
}

CharacterHealthBar* PlayerHealthBarManager::GetHealthBar(TowerDefense::Character* characterData) {
    CharacterHealthBar* bar = TakeBar();
    if (bar) bar->Initialization(characterData);
    return bar;
}

CharacterHealthBar* PlayerHealthBarManager::GetHealthBar(TowerDefense::SubTower* subTower,
                                                         engine::Vec3 spawnPos) {
    CharacterHealthBar* bar = TakeBar();
    if (bar) bar->Initialization(subTower, spawnPos);
    return bar;
}

void PlayerHealthBarManager::UpdateHealthBar(TowerDefense::HealthBarView* view,
                                             engine::Vec3 newPos) {
    // A null view, another kind of view or a bar from a different pool ends here without being
    // moved.
    auto* towerHealthBar = dynamic_cast<CharacterHealthBar*>(view);
    if (!towerHealthBar || !InPool(towerHealthBar)) return;
    towerHealthBar->MoveToWorldPoint(newPos);
}

}  // namespace Quarlow::UI
