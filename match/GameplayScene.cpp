/*
 * Builds the gameplay and tutorial scenes from loaded content and checks that they hold what a
 * battle needs. Register gives the scene manager a builder for each name; when it runs, the
 * builder calls Build, which fills the scene, logs missing parts and adds a MatchTally where none
 * was authored.
 */
#include "match/GameplayScene.h"

#include <string>

#include "core/IngameGlobalData.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/content/ContentDatabase.h"
#include "match/MatchTally.h"
#include "match/MonsterSpawner.h"

namespace Quarlow::TowerDefense {

namespace {

template <class T>
bool HasComponent(const engine::Scene& scene) {
    for (const auto& root : scene.roots())
        if (root->GetComponentInChildren<T>(true)) return true;
    return false;
}

}  // namespace

void GameplayScene::Register(engine::SceneManager& scenes,
                             const engine::content::ContentDatabase* db) {
    for (std::string_view name : {STATIC_VALUE::GAMEPLAY_SCENE, STATIC_VALUE::TUTORIAL_SCENE}) {
        const std::string sceneName(name);
        // The builder runs later, so it owns a copy of the name. `db` is kept as a plain pointer
        // and must outlive the registration; when it is null, the current database is looked up at
        // build time, not now.
        scenes.RegisterBuilder(sceneName, [sceneName, db](engine::Scene& scene) {
            Build(sceneName, scene, db ? db : engine::content::ContentDatabase::Current());
        });
    }
}

bool GameplayScene::Build(std::string_view name, engine::Scene& scene,
                          const engine::content::ContentDatabase* db) {
    const std::string sceneName(name);
    if (!db) {
        engine::Log::Error("No content is loaded; the scene " + sceneName + " stays empty");
        return false;
    }
    if (!db->BuildScene(name, scene)) return false;
    // Both checks run before returning, so one build logs every missing part.
    bool ok = true;
    if (!HasComponent<IngameGlobalData>(scene)) {
        engine::Log::Error("The scene " + sceneName + " has no IngameGlobalData");
        ok = false;
    }
    if (!HasComponent<MonsterSpawner>(scene)) {
        engine::Log::Error("The scene " + sceneName + " has no MonsterSpawner");
        ok = false;
    }
    // Every battle keeps its tally, whatever its scene file says.
    if (!HasComponent<MatchTally>(scene)) {
        engine::GameObject::Create("MatchTally")->AddComponent<MatchTally>();
    }
    return ok;
}

}  // namespace Quarlow::TowerDefense
