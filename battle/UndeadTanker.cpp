/*
 * Leaves a tomb just above the ground where the monster's death animation ends, passes on the
 * tower the monster was heading for, and then lets the base class finish.
 */
#include "battle/UndeadTanker.h"

#include "battle/ObjectSpawner.h"
#include "battle/Tomb.h"
#include "core/GameValue.h"
#include "core/IngameGlobalData.h"
#include "engine/GameObject.h"

namespace Quarlow::TowerDefense {

void UndeadTanker::Monster_Complete(engine::FigureTrackEntry& entry) {
    const engine::Vec3 at = transform().position();
    IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    const float ground =
        anchors && anchors->GroundTransform ? anchors->GroundTransform->position().y : 0.0f;
    if (!tombObject.empty()) {
        engine::GameObject* tomb =
            ObjectSpawner::Spawn(tombObject, engine::Vec3{at.x, ground + 0.75f, at.z});
        if (Tomb* t = tomb ? tomb->GetComponent<Tomb>() : nullptr) t->targetTower = moveTargetTower;
    }
    // Comes last, after the monster's position and target have been read.
    Monster::Monster_Complete(entry);
}

}  // namespace Quarlow::TowerDefense
