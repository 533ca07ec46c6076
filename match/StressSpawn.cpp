/*
 * Lets a caller drive a SubSpawner by hand instead of by the spawner's clock. MakeGroup builds a
 * group whose setup releases one monster and schedules nothing more; the caller then reads the
 * crowd with Alive and adds to it with Release.
 */
#include "match/StressSpawn.h"

#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "engine/GameObject.h"
#include "engine/content/ContentDatabase.h"
#include "match/MonsterSpawner.h"
#include "match/SubSpawner.h"
#include "match/WaveMonsterData.h"

namespace Quarlow::TowerDefense {

SubSpawner* StressSpawn::MakeGroup(engine::content::ContentDatabase& db, MonsterSpawner& spawner,
                                   Tower& tower, const std::string& monsterId, std::string& why) {
    MonsterData* data = db.Get<MonsterData>(monsterId);
    if (!data) {
        why = "no monster data " + monsterId;
        return nullptr;
    }
    engine::Transform* parent =
        data->IsFly() ? spawner.monsterFlySpawnTransform : spawner.monsterGroundSpawnTransform;
    if (!parent) {
        why = "the spawner has no spawn point for " + monsterId;
        return nullptr;
    }
    engine::GameObject* obj =
        engine::GameObject::Create("Stress " + monsterId, parent->gameObject());
    auto* group = obj->AddComponent<SubSpawner>();
    WaveMonsterData entry;
    entry.MonsterObjectData = data;
    // 1 << 30 is 1,073,741,824, far more releases than a run will count up to.
    entry.SpawnAmount = 1 << 30;
    // One monster now and no repeating release: the field releases the rest itself.
    entry.SpawnIterationTime = 0;
    // The group works from its own clone of the entry, so the local may end with this function.
    // Modifier 1 is passed for an unstrengthened wave.
    group->Initialization(entry, parent, 1, &tower, false);
    return group;
}

int StressSpawn::Alive(const SubSpawner& group) {
    int n = 0;
    for (const auto& ref : group.poolObjects) {
        engine::GameObject* obj = ref.Get();
        if (!obj || !obj->activeSelf()) continue;
        auto* m = obj->GetComponent<Monster>();
        // A dying monster can still be active, so the active flag alone would count it.
        if (m && !m->isDead) ++n;
    }
    return n;
}

engine::GameObject* StressSpawn::Release(SubSpawner& group) {
    auto& pool = group.poolObjects;
    engine::GameObject* next = nullptr;
    // SpawnMonster returns nothing, so its choice is worked out beforehand with the same search:
    // if object 0 is active and 1 is idle, it will take 1. Both searches must stay alike.
    for (const auto& ref : pool)
        if (ref && !ref->activeSelf()) {
            next = ref.Get();
            break;
        }
    const std::size_t sizeBefore = pool.size();
    group.SpawnMonster();
    if (!next && pool.size() > sizeBefore) next = pool.back().Get();
    // An object still inactive was not released, for instance because the group had been
    // cancelled.
    return next && next->activeSelf() ? next : nullptr;
}

}  // namespace Quarlow::TowerDefense
