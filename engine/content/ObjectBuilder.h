#pragma once

#include <vector>

#include "engine/content/TemplateNode.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::content {

class ContentDatabase;

// Turns template trees into live objects: everything is built inactive, then the authored fields
// are written (every object exists by then, so paths resolve to siblings built later too), then
// the roots are activated.
class ObjectBuilder {
public:
    explicit ObjectBuilder(const ContentDatabase& db) : db_(db) {}

    // Builds one tree under `parent` (or as a root of the active scene), inactive.
    GameObject* Build(const TemplateNode& root, GameObject* parent);
    // Writes the fields of everything built so far. `sceneRoots` serves scene-scope paths.
    void ApplyFields(const std::vector<GameObject*>* sceneRoots);
    // Gives a built root the active state its template asks for.
    static void Activate(const TemplateNode& root, GameObject* object);

private:
    struct Built {
        const ComponentEntry* comp;
        Component* component;
        GameObject* owner;
    };
    GameObject* BuildNode(const TemplateNode& node, GameObject* parent, bool root);

    const ContentDatabase& db_;
    std::vector<Built> built_;
};

}  // namespace engine::content
