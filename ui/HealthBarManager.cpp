/*
 * Lends pooled bars to monsters and publishes the first manager on the thread as both Instance and
 * MonsterHealthBars::Current.
 */
#include "ui/HealthBarManager.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<HealthBarManager> HealthBarManager::Instance;

void HealthBarManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // Only this component is destroyed, not its object, and returning here leaves both
        // references on the first manager.
        engine::Destroy(this);
        return;
    }
    Instance = this;
    TowerDefense::MonsterHealthBars::Current = this;
}

CharacterHealthBar* HealthBarManager::GetHealthBar(TowerDefense::Character* characterData) {
    CharacterHealthBar* bar = TakeBar();
    if (bar) bar->Initialization(characterData);
    return bar;
}

}  // namespace Quarlow::UI
