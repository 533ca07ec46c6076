/*
 * Picks a landing point, then spawns a meteor and hands it the caster's attack and that point. The
 * point is the summon's position when a summon is attacked, otherwise that of an active sub-tower,
 * and failing that the main tower's. Nothing is spawned when no target is left.
 */
#include "battle/UndeadCaster.h"

#include "battle/MonsterMeteorBullet.h"
#include "battle/ObjectSpawner.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/GameValue.h"
#include "core/IngameGlobalData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

void UndeadCaster::SpawnBullet(bool attackSummon) {
    engine::Vec3 landing;
    if (attackSummon) {
        SummonUnit* unit = targetSummon.Get();
        if (!unit) return;
        landing = unit->transform().position();
    } else if (SubTower* st = subTower.Get(); st && st->gameObject()->activeInHierarchy()) {
        landing = st->transform().position();
    } else if (Tower* tower = targetTower.Get()) {
        landing =
            tower->TargetPoint ? tower->TargetPoint->position() : tower->transform().position();
    } else {
        return;
    }
    IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    // Without the anchor the meteor is spawned with no parent.
    engine::GameObject* parent = anchors && anchors->MonsterMeteorTransform
                                     ? anchors->MonsterMeteorTransform->gameObject()
                                     : nullptr;
    engine::GameObject* obj = ObjectSpawner::Spawn(bulletObject, parent);
    if (!obj) return;
    if (auto* meteor = obj->GetComponent<MonsterMeteorBullet>()) {
        meteor->Initialization(characterStats.Attack, landing);
    } else {
        engine::Log::Warning("Template " + bulletObject.id + " has no MonsterMeteorBullet");
        engine::Destroy(obj);
    }
}

}  // namespace Quarlow::TowerDefense
