/*
 * Turns a template reference into a live object of the loaded content. Both Spawn overloads go
 * through the same check first, so an empty reference or missing content ends in a warning and
 * null and never reaches Instantiate.
 */
#include "battle/ObjectSpawner.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"

namespace Quarlow::TowerDefense {

namespace {

const engine::content::ContentDatabase* Content(const engine::content::TemplateRef& templ) {
    if (templ.empty()) {
        engine::Log::Warning("No object template given; nothing is created");
        return nullptr;
    }
    // Looked up on each call rather than kept, so a spawn uses whatever content is current at that
    // moment.
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!db) engine::Log::Warning("No content loaded; cannot create " + templ.id);
    return db;
}

}  // namespace

engine::GameObject* ObjectSpawner::Spawn(const engine::content::TemplateRef& templ,
                                         engine::GameObject* parent) {
    const auto* db = Content(templ);
    return db ? db->Instantiate(templ.id, parent) : nullptr;
}

engine::GameObject* ObjectSpawner::Spawn(const engine::content::TemplateRef& templ,
                                         engine::Vec3 worldPosition, engine::GameObject* parent) {
    const auto* db = Content(templ);
    return db ? db->Instantiate(templ.id, worldPosition, parent) : nullptr;
}

}  // namespace Quarlow::TowerDefense
