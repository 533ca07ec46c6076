/*
 * Registers a scene builder that picks its content database when the scene is built, not when it
 * is registered, so content may be loaded in between.
 */
#include "ui/ContentScene.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/content/ContentDatabase.h"

namespace Quarlow::UI {

void RegisterContentScene(engine::SceneManager& scenes, const std::string& name,
                          const engine::content::ContentDatabase* db) {
    // The name is captured by value because the builder can run after this call has returned. The
    // database is captured as a bare pointer, so one passed in must outlive the registration.
    scenes.RegisterBuilder(name, [name, db](engine::Scene& scene) {
        const engine::content::ContentDatabase* content =
            db ? db : engine::content::ContentDatabase::Current();
        if (!content) {
            engine::Log::Error("No content is loaded; the scene " + name + " stays empty");
            return;
        }
        content->BuildScene(name, scene);
    });
}

}  // namespace Quarlow::UI
