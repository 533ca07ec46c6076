#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/content/PictureUse.h"

namespace engine::content {

struct ComponentType;

// A reference found while loading, checked (and assigned) once everything is loaded.
struct PendingRef {
    bool isTemplate = false;
    std::type_index type = typeid(void);
    std::string id;
    std::string file;
    std::string pointer;
    std::function<void(void*)> assign;  // empty: only checked
};

// Bookkeeping of one load.
struct LoadState {
    std::vector<PendingRef> pending;
    std::vector<PictureUse> pictures;
    // One scratch instance per component type, to tell whether it is a kind of another type.
    std::map<const ComponentType*, std::unique_ptr<Component>> probes;

    const Component* Probe(const ComponentType* type);
};

}  // namespace engine::content
