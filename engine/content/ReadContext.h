#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/content/Problem.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::content {

using Json = nlohmann::json;
class ContentDatabase;
struct LoadState;
struct TemplateNode;

enum class ReadPhase {
    Load,         // reading data assets into their records
    Validate,     // checking template and scene fields without building anything
    Instantiate,  // writing fields into freshly built components
};

// What an object path in a field is relative to.
enum class RefScope {
    None,      // object references are not allowed (data assets)
    Template,  // relative to the root of the template that wrote the field
    Scene,     // the first step names a root object of the scene
};

// One top-level field a component's fields were read into: the schema's field, and the value
// read (null: the field's default was applied).
struct FieldRead {
    std::size_t field = 0;
    const Json* value = nullptr;
    const std::string* key = nullptr;
    // The value names objects by path, which only a built tree resolves.
    bool namesObjects = false;
};

// Where a value is read from and where its problems and references go.
struct ReadContext {
    // Null: problems go to the log as one line each.
    std::vector<Problem>* problems = nullptr;
    std::string file;
    ReadPhase phase = ReadPhase::Load;
    RefScope scope = RefScope::None;
    // Later layers (overrides) neither demand required fields nor apply defaults.
    bool firstLayer = true;
    int depth = 0;

    LoadState* load = nullptr;                 // Load and Validate
    const TemplateNode* anchorNode = nullptr;  // Validate, template scope
    const TemplateNode* sceneNode = nullptr;   // Validate, scene scope (its children are the roots)
    const ContentDatabase* db = nullptr;       // Instantiate
    GameObject* anchorObject = nullptr;        // Instantiate, template scope
    const std::vector<GameObject*>* sceneRoots = nullptr;  // Instantiate, scene scope

    // Reading into a component that is in no tree, to learn what its fields come to: object
    // paths are counted, not resolved; the top-level fields read go to `fieldLog`.
    bool probing = false;
    int objectPaths = 0;
    bool ranRule = false;
    std::vector<FieldRead>* fieldLog = nullptr;

    // Records the problem and returns false, so a reader can `return ctx.Fail(...)`.
    bool Fail(const Pointer& pointer, std::string message);
    std::size_t ProblemCount() const { return problems ? problems->size() : 0; }

    // A template id that must exist once everything is loaded.
    void RequireTemplate(const std::string& id, const Pointer& pointer);
    // A picture the content names, for the check that its art is there (loading only).
    void NamePicture(const std::string& name, const Pointer& pointer);
    // A data asset of `type`; `assign` receives the record (now, or once every asset is loaded).
    void ResolveAsset(std::type_index type, const std::string& id, const Pointer& pointer,
                      std::function<void(void*)> assign);
    // The object a path names, checking that it carries a component that passes `isA` (when not
    // null). Returns null while validating, or when the path names nothing.
    GameObject* ResolveObject(const std::string& path, const Pointer& pointer,
                              bool (*isA)(const Component*), const std::type_info& expected);
};

}  // namespace engine::content
