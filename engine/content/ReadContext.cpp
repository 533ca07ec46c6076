/*
 * Handles what a field reader cannot settle alone: reporting problems and following references to
 * templates, pictures, assets and objects. The phase decides how. While loading or validating,
 * templates, assets and pictures are noted in the LoadState for later, and object paths are
 * followed through TemplateNodes. While instantiating, assets are looked up in the database and
 * paths are followed through live objects.
 */
#include "engine/content/ReadContext.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/LoadState.h"
#include "engine/content/TemplateNode.h"

namespace engine::content {

namespace {

// The first living child of that name wins; destroyed ones may still be in the list, so they are
// skipped.
GameObject* FindChild(const GameObject* parent, const std::string& name) {
    for (const auto& c : parent->children())
        if (!c->IsDestroyed() && c->name() == name) return c.get();
    return nullptr;
}

GameObject* FindRoot(const std::vector<GameObject*>& roots, const std::string& name) {
    for (GameObject* r : roots)
        if (r && !r->IsDestroyed() && r->name() == name) return r;
    return nullptr;
}

}  // namespace

// The instance is made on first request and owned by the LoadState, so the pointer lasts as long
// as that does.
const Component* LoadState::Probe(const ComponentType* type) {
    auto it = probes.find(type);
    if (it == probes.end()) it = probes.emplace(type, type->create()).first;
    return it->second.get();
}

bool ReadContext::Fail(const Pointer& pointer, std::string message) {
    // The pointer's text is built here, at the time of the failure, so reads that succeed do not
    // pay for it.
    if (problems) {
        problems->push_back({file, pointer.str(), std::move(message)});
    } else {
        Log::Error(Problem{file, pointer.str(), std::move(message)}.ToString());
    }
    return false;
}

void ReadContext::RequireTemplate(const std::string& id, const Pointer& pointer) {
    // Nothing is noted while instantiating or without a LoadState.
    if (phase == ReadPhase::Instantiate || !load) return;
    PendingRef ref;
    ref.isTemplate = true;
    ref.id = id;
    ref.file = file;
    ref.pointer = pointer.str();
    load->pending.push_back(std::move(ref));
}

void ReadContext::NamePicture(const std::string& name, const Pointer& pointer) {
    if (phase == ReadPhase::Instantiate || !load) return;
    load->pictures.push_back({file, pointer.str(), name});
}

void ReadContext::ResolveAsset(std::type_index type, const std::string& id, const Pointer& pointer,
                               std::function<void(void*)> assign) {
    if (phase == ReadPhase::Instantiate) {
        void* record = db ? db->FindAsset(type, id) : nullptr;
        // On a dangling id `assign` is not called, so the target keeps the value it had.
        if (!record) {
            Fail(pointer, "dangling reference '" + id + "'");
            return;
        }
        if (assign) assign(record);
        return;
    }
    if (!load) return;
    PendingRef ref;
    ref.type = type;
    ref.id = id;
    ref.file = file;
    ref.pointer = pointer.str();
    // Validation reads into scratch values that are gone by the time references resolve.
    if (phase == ReadPhase::Load) ref.assign = std::move(assign);
    load->pending.push_back(std::move(ref));
}

GameObject* ReadContext::ResolveObject(const std::string& path, const Pointer& pointer,
                                       bool (*isA)(const Component*),
                                       const std::type_info& expected) {
    // Comes before the checks below, so probing reports no problem for a path. Schema compares
    // `objectPaths` before and after a field to learn whether its value names objects.
    if (probing) {
        ++objectPaths;
        return nullptr;
    }
    if (scope == RefScope::None) {
        Fail(pointer, "object references are only allowed in templates and scenes");
        return nullptr;
    }
    const std::vector<std::string> steps = SplitObjectPath(path);
    // In template scope a path without steps means the anchor itself; a scene has no single object
    // it could mean.
    if (scope == RefScope::Scene && steps.empty()) {
        Fail(pointer, "expected a path starting at a root object of the scene");
        return nullptr;
    }
    auto missing = [&] { Fail(pointer, "no object at '" + path + "'"); };
    auto lacking = [&] {
        std::string name = ComponentRegistry::NameOf(expected);
        if (name.empty()) name = "component of the expected type";
        Fail(pointer, "object '" + path + "' has no " + name);
    };

    if (phase != ReadPhase::Instantiate) {
        // The scene node's children are the roots, so the first step is matched like any other:
        // {"Hud", "Bar"} looks for "Hud" below the scene node, then "Bar" below that.
        const TemplateNode* node = scope == RefScope::Scene ? sceneNode : anchorNode;
        for (const auto& step : steps) {
            if (!node) break;
            node = node->Child(step);
        }
        if (!node) {
            missing();
            return nullptr;
        }
        // No live components exist yet, so `isA` is asked about the scratch instance of each
        // component type. Without a LoadState only the path is checked.
        if (isA && load) {
            bool found = false;
            for (const auto& comp : node->components)
                if (comp.type && isA(load->Probe(comp.type))) found = true;
            if (!found) lacking();
        }
        // Null here also after a successful check; whether the path was good shows only in the
        // problems.
        return nullptr;
    }

    GameObject* target = nullptr;
    std::size_t i = 0;
    if (scope == RefScope::Scene) {
        // Live roots have no common parent, so the first step is matched against the list and the
        // walk below starts at step 1.
        target = sceneRoots ? FindRoot(*sceneRoots, steps[0]) : nullptr;
        i = 1;
    } else {
        target = anchorObject;
    }
    // Stops at the first step that finds no child, leaving `target` null.
    for (; target && i < steps.size(); ++i) target = FindChild(target, steps[i]);
    if (!target) {
        missing();
        return nullptr;
    }
    if (isA) {
        for (const auto& c : target->components())
            if (!c->IsDestroyed() && isA(c.get())) return target;
        lacking();
        return nullptr;
    }
    return target;
}

}  // namespace engine::content
