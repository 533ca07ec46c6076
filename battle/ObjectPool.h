#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

// Reusable objects of one template: an idle (inactive) object is handed out again, and a new one
// is made only when every one is in use. The pool never shrinks; objects destroyed by someone
// else are forgotten.
class ObjectPool {
public:
    ObjectPool() = default;
    explicit ObjectPool(engine::content::TemplateRef templ) : templ_(std::move(templ)) {}

    const engine::content::TemplateRef& Template() const { return templ_; }

    // The first idle object moved to `at` and switched on, or a new one made there (under
    // `parent`). Null when the template cannot be made.
    engine::GameObject* Take(engine::Vec3 at, engine::GameObject* parent = nullptr);
    const std::vector<engine::WeakRef<engine::GameObject>>& Objects() const { return objects_; }
    // Destroys the idle objects; the ones in use finish their work and are the pool's no more.
    void DestroyIdle();

private:
    engine::content::TemplateRef templ_;
    std::vector<engine::WeakRef<engine::GameObject>> objects_;
};

}  // namespace Quarlow::TowerDefense
