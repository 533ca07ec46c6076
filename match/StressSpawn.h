#pragma once

#include <string>

namespace engine {
class GameObject;
namespace content {
class ContentDatabase;
}
}  // namespace engine

namespace Quarlow::TowerDefense {

class MonsterSpawner;
class SubSpawner;
class Tower;

// Spawn groups that a stress field drives by hand (`brindle play --stress`, the fight
// benchmark): made without a repeating release, their monsters released one at a time from the
// group's own pool, so that the crowd runs through the same code as the waves.
class StressSpawn {
public:
    StressSpawn() = delete;

    // A group of one monster kind under the spawner's spawn point of its altitude; it releases
    // one monster at once. Null, with the reason in `why`, when the content or scene lacks
    // something.
    static SubSpawner* MakeGroup(engine::content::ContentDatabase& db, MonsterSpawner& spawner,
                                 Tower& tower, const std::string& monsterId, std::string& why);
    // Its monsters on the field and not dying.
    static int Alive(const SubSpawner& group);
    // The group's own release: the object it took (the first idle one of its pool, or the one it
    // appended), or null when it released nothing.
    static engine::GameObject* Release(SubSpawner& group);
};

}  // namespace Quarlow::TowerDefense
