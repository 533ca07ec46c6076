/*
 * Flies a pooled coin across the canvas to a target, then has the counter refresh and hides the
 * coin. The object's active flag doubles as the in-flight mark, so hiding the coin also frees it
 * for reuse.
 */
#include "ui/IngameFloatingGoldUI.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "ui/IngameGoldUI.h"
#include "ui/UiPlacement.h"

namespace Quarlow::UI {

bool IngameFloatingGoldUI::IsFlying() const {
    return gameObject()->activeSelf();
}

void IngameFloatingGoldUI::Initialization(engine::Vec2 floatingTarget, IngameGoldUI* ingameGoldUI) {
    engine::GameObject* coin = gameObject();
    coin->SetActive(true);
    engine::WeakRef<IngameGoldUI> counter(ingameGoldUI);
    engine::WeakRef<engine::GameObject> self(coin);
    // A tween left from an earlier flight is stopped first, so two never pull the coin at once.
    engine::Tweens::Kill(coin);
    engine::Tweens::To([self] { return self ? CanvasPointOf(self.Get()) : engine::Vec2{}; },
                       [self](engine::Vec2 p) {
                           if (self) PlaceAtCanvasPoint(self.Get(), p);
                       },
                       floatingTarget, flyTime)
        .SetTarget(coin)
        .OnComplete([counter, self] {
            if (IngameGoldUI* gold = counter.Get()) gold->UpdateGold();
            if (engine::GameObject* c = self.Get()) c->SetActive(false);
        });
}

}  // namespace Quarlow::UI
