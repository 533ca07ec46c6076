/*
 * Keeps the drone's picture drifting through a chain of tweens: when one ends, it calls Hover
 * again for a new random offset.
 */
#include "battle/DroneSummonUnit.h"

#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"

namespace Quarlow::TowerDefense {

void DroneSummonUnit::Start() {
    Hover();
}

void DroneSummonUnit::Hover() {
    if (!droneSkeleton) return;
    // Kept apart from the Sim generator that bullet arcs draw from.
    engine::Rng& rng = engine::Random::Cosmetic();
    floatingPoint = {rng.Range(-HOVER_RANGE, HOVER_RANGE), rng.Range(-HOVER_RANGE, HOVER_RANGE)};
    engine::Tweens::LocalMove(*droneSkeleton, {floatingPoint.x, floatingPoint.y, 0}, HOVER_SECONDS)
        .OnComplete([this] { Hover(); });
}

}  // namespace Quarlow::TowerDefense
