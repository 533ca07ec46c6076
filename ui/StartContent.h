#pragma once

namespace engine {
class SceneManager;
}
namespace engine::content {
class ContentDatabase;
}

namespace Quarlow::UI {

// The start scene's types (its managers and the update offer), and the offer's opener.
void RegisterStartContent();

// The "Start" scene, built from scenes/Start.json.
class StartScene {
public:
    static constexpr const char* NAME = "Start";
    static void Register(engine::SceneManager& scenes,
                         const engine::content::ContentDatabase* db = nullptr);
};

}  // namespace Quarlow::UI
