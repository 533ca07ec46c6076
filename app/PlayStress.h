#pragma once

#include <string>
#include <vector>

#include "engine/WeakRef.h"

namespace engine {
class GameObject;
namespace content {
class ContentDatabase;
}
}  // namespace engine

namespace Quarlow::TowerDefense {
class SubSpawner;
class Tower;
}  // namespace Quarlow::TowerDefense

namespace brindle_app {

// `brindle play --stress N`: N monsters of several kinds kept on screen between the tower and the
// spawn points, released through the game's own spawn groups and topped up at the far end as the
// tower shoots them down. The tower is held at full health so that the fight goes on.
class PlayStress {
public:
    // Empty on success, else why the field could not be made.
    std::string Build(engine::content::ContentDatabase& db, int count);
    // Once a frame: tops the field up and keeps the tower standing.
    void Keep();
    // The monsters on the field as the last Keep left it: a count anew searches every pooled
    // monster's components, a cost the window's frame would carry twice.
    int Alive() const;

private:
    struct Group {
        Quarlow::TowerDefense::SubSpawner* group = nullptr;
        int count = 0;
        float fromX = 0, toX = 0;
    };
    engine::GameObject* Release(Group& g);
    static int Alive(const Group& g);

    std::vector<Group> groups_;
    engine::WeakRef<Quarlow::TowerDefense::Tower> tower_;
    unsigned seed_ = 12345;
    int onField_ = 0;
};

}  // namespace brindle_app
