/*
 * Creates health bars and lends them out, judging a bar free by its visibility alone, so hiding a
 * bar is all it takes to return it. The list only grows.
 */
#include "ui/HealthBarPool.h"

#include "ui/UiPlacement.h"

namespace Quarlow::UI {

void HealthBarPool::Start() {
    for (int i = 0; i < PRE_FILLED_BARS; ++i)
        if (!CreateBar()) break;
}

CharacterHealthBar* HealthBarPool::CreateBar() {
    engine::GameObject* obj =
        CreatePooledHidden(healthBar, healthBarTransform.Get(), gameObject()->name());
    if (!obj) return nullptr;
    CharacterHealthBar* bar = obj->GetComponent<CharacterHealthBar>();
    if (!bar) bar = obj->AddComponent<CharacterHealthBar>();
    healthBarPool.emplace_back(bar);
    return bar;
}

CharacterHealthBar* HealthBarPool::TakeBar() {
    CharacterHealthBar* free = nullptr;
    for (const auto& entry : healthBarPool) {
        CharacterHealthBar* bar = entry.Get();
        // An entry whose bar has been destroyed resolves to null and is passed over.
        if (bar && !bar->IsShown()) {
            free = bar;
            break;
        }
    }
    if (!free) free = CreateBar();
    // Showing the bar at once marks it as taken, so a second request cannot receive it before its
    // owner is set.
    if (free) free->Show();
    return free;
}

bool HealthBarPool::InPool(const CharacterHealthBar* bar) const {
    if (!bar) return false;
    for (const auto& entry : healthBarPool)
        if (entry == bar) return true;
    return false;
}

}  // namespace Quarlow::UI
