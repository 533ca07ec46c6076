/*
 * Finds or creates the scene's pool holder and hands out monsters from it, with one pool per
 * template id.
 */
#include "battle/FieldMonsterPool.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Quarlow::TowerDefense {

FieldMonsterPool& FieldMonsterPool::Of(const engine::Behaviour& user) {
    if (auto* pool = user.world().FindObjectOfType<FieldMonsterPool>(true)) return *pool;
    return *engine::GameObject::Create("FieldMonsterPool")->AddComponent<FieldMonsterPool>();
}

engine::GameObject* FieldMonsterPool::Take(const engine::content::TemplateRef& templ,
                                           engine::Vec3 at, engine::GameObject* parent) {
    // Adds a pool only for a new id; a known id keeps its pool and the idle monsters in it.
    auto it = pools_.try_emplace(templ.id, templ).first;
    return it->second.Take(at, parent);
}

}  // namespace Quarlow::TowerDefense
