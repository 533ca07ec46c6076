#pragma once

#include <string>

namespace engine {
class SceneManager;
}
namespace engine::content {
class ContentDatabase;
}

namespace Quarlow::UI {

// Registers the builder of the scene `name` as its scene file describes it: built from `db`, or
// from the thread's current database when `db` is null; with neither, the scene stays empty and
// an error says so.
void RegisterContentScene(engine::SceneManager& scenes, const std::string& name,
                          const engine::content::ContentDatabase* db);

}  // namespace Quarlow::UI
