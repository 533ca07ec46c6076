/*
 * Searches a scene by name, finishing one root's whole subtree before the next root, so a deep
 * match under an early root beats a later root.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

namespace engine {

Scene::~Scene() = default;

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& root : roots_) {
        if (root->name() == name) return root.get();
        if (Transform* t = root->transform().Find(name)) return t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
