#pragma once

#include "engine/Math.h"
#include "engine/content/References.h"

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

// Makes objects from authored templates through the running game's content. An empty or unknown
// template, or no loaded content, is logged and gives null: the caller then simply does nothing.
class ObjectSpawner {
public:
    ObjectSpawner() = delete;

    static engine::GameObject* Spawn(const engine::content::TemplateRef& templ,
                                     engine::GameObject* parent = nullptr);
    static engine::GameObject* Spawn(const engine::content::TemplateRef& templ,
                                     engine::Vec3 worldPosition,
                                     engine::GameObject* parent = nullptr);
};

}  // namespace Quarlow::TowerDefense
