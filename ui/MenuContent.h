#pragma once

namespace engine {
class SceneManager;
}
namespace engine::content {
class ContentDatabase;
}

namespace Quarlow::UI {

// Registers the main menu's component types with the content loader. Safe to repeat.
void RegisterMenuContent();

// The "MainMenu" scene, built from scenes/MainMenu.json: the currencies, tabs, mode choice and the
// level selection. It builds from `db`, or from the thread's current database when `db` is null.
class MainMenuScene {
public:
    static void Register(engine::SceneManager& scenes,
                         const engine::content::ContentDatabase* db = nullptr);
};

}  // namespace Quarlow::UI
