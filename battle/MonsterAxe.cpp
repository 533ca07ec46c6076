/*
 * Starts one endless tween that keeps the object turning.
 */
#include "battle/MonsterAxe.h"

#include "engine/tween/Tweens.h"

namespace Quarlow::TowerDefense {

void MonsterAxe::Start() {
    // Linear easing keeps the speed even from one loop to the next.
    engine::Tweens::LocalRotate(transform(), 360, TURN_SECONDS)
        .SetRelative()
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace Quarlow::TowerDefense
