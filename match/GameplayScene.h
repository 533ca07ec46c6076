#pragma once

#include <string_view>

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace engine::content {
class ContentDatabase;
}  // namespace engine::content

namespace Quarlow::TowerDefense {

// The battle scenes ("Gameplay" and "TutorialGameplay"), built from their authored scene values:
// the camera, the anchors of IngameGlobalData, the two spawn points, the ground line, the tower,
// the HUD and the spawner.
class GameplayScene {
public:
    // Registers both builders. They build from `db`, or from the thread's current database
    // when `db` is null.
    static void Register(engine::SceneManager& scenes,
                         const engine::content::ContentDatabase* db = nullptr);
    // Fills `scene` (the active one) from scenes/<name>.json. False (logged) when the content
    // has no such scene or lacks what a battle needs; whatever was built stays.
    static bool Build(std::string_view name, engine::Scene& scene,
                      const engine::content::ContentDatabase* db);
};

}  // namespace Quarlow::TowerDefense
