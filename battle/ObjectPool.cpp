/*
 * Hands out inactive objects of one template again and spawns a new one when none is idle.
 */
#include "battle/ObjectPool.h"

#include "battle/ObjectSpawner.h"
#include "engine/GameObject.h"

namespace Quarlow::TowerDefense {

engine::GameObject* ObjectPool::Take(engine::Vec3 at, engine::GameObject* parent) {
    // Must come first, because the loop uses each object without a null check.
    std::erase_if(objects_, [](const auto& ref) { return !ref; });
    for (const auto& ref : objects_) {
        engine::GameObject* obj = ref.Get();
        if (obj->activeSelf()) continue;
        // Placed before activation, so enabling happens at the new position.
        obj->transform().SetPosition(at);
        obj->SetActive(true);
        return obj;
    }
    engine::GameObject* obj = ObjectSpawner::Spawn(templ_, at, parent);
    if (obj) objects_.emplace_back(obj);
    return obj;
}

void ObjectPool::DestroyIdle() {
    for (const auto& ref : objects_)
        if (engine::GameObject* obj = ref.Get(); obj && !obj->activeSelf()) engine::Destroy(obj);
    // Active objects live on, but the pool forgets them.
    objects_.clear();
}

}  // namespace Quarlow::TowerDefense
