#pragma once

#include <map>
#include <string>

#include "battle/ObjectPool.h"
#include "engine/Behaviour.h"

namespace Quarlow::TowerDefense {

// The pools of monsters that appear outside the spawn groups (a boss's summons, the risings of
// a tomb), one per template. It lives on an object of the battle scene, made on first use, so
// its monsters go with the scene.
class FieldMonsterPool : public engine::Behaviour {
public:
    // The pool of the scene `user` is in.
    static FieldMonsterPool& Of(const engine::Behaviour& user);

    // A monster object of the template at `at`: an idle one again, or a new one under `parent`.
    engine::GameObject* Take(const engine::content::TemplateRef& templ, engine::Vec3 at,
                             engine::GameObject* parent = nullptr);
    const std::map<std::string, ObjectPool>& Pools() const { return pools_; }

private:
    std::map<std::string, ObjectPool> pools_;
};

}  // namespace Quarlow::TowerDefense
