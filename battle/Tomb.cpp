/*
 * Raises monsters at a fixed period for a limited time, then destroys its own object. OnEnable
 * reads the lifetime and period from skillData and schedules SpawnMob; Update counts the lifetime
 * down and ends both the schedule and the tomb. Each raised monster is taken from the field's
 * monster pool and sent to the tower that FindTower yields.
 */
#include "battle/Tomb.h"

#include <algorithm>

#include "battle/FieldMonsterPool.h"
#include "battle/Monster.h"
#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/IngameGlobalData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Quarlow::TowerDefense {

namespace {

constexpr const char* SPAWN_MOB = "SpawnMob";
// A period of 0 would raise a monster every frame.
constexpr float MIN_SPAWN_PERIOD = 0.1f;

}  // namespace

void Tomb::OnEnable() {
    if (!skillData) {
        engine::Log::Warning("Tomb " + gameObject()->name() + " has no skill; it raises nothing");
        // A lifetime of 0 makes the next Update remove the tomb.
        skillDuration = 0;
        return;
    }
    skillDuration = skillData->SkillStats.Duration;
    // Drops a repeat left from an earlier enabling, so that two never run side by side.
    CancelInvoke(SPAWN_MOB);
    InvokeRepeating(SPAWN_MOB, 0, std::max(skillData->SummonIteration, MIN_SPAWN_PERIOD),
                    [this] { SpawnMob(); });
}

void Tomb::Update() {
    skillDuration -= engine::Time::deltaTime();
    if (skillDuration > 0) return;
    CancelInvoke();
    engine::Destroy(gameObject());
}

Tower* Tomb::FindTower() {
    // Looked up only while the reference is empty, so a tower handed over beforehand wins and one
    // found here is kept.
    if (!targetTower) targetTower = world().FindObjectOfType<Tower>();
    return targetTower.Get();
}

void Tomb::SpawnMob() {
    if (!skillData || skillData->SummonUnits.empty()) return;
    const engine::Vec3 at = transform().position();
    IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    // Only the height comes from the ground anchor; without one the tomb's own height serves.
    const float ground =
        anchors && anchors->GroundTransform ? anchors->GroundTransform->position().y : at.y;
    engine::GameObject* parent = anchors && anchors->MonsterSpawnerTransform
                                     ? anchors->MonsterSpawnerTransform->gameObject()
                                     : nullptr;
    engine::GameObject* obj = FieldMonsterPool::Of(*this).Take(
        skillData->SummonUnits.front().UnitObject, engine::Vec3{at.x, ground, at.z}, parent);
    if (!obj) return;
    if (Monster* m = obj->GetComponent<Monster>()) {
        m->Initialization(FindTower(), false);
    } else {
        engine::Log::Warning("Tomb unit " + skillData->SummonUnits.front().UnitObject.id +
                             " is not a monster");
        engine::Destroy(obj);
    }
}

}  // namespace Quarlow::TowerDefense
