#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ReadContext.h"

namespace engine {
class Component;
}  // namespace engine

namespace engine::content {

class ContentDatabase;
struct ComponentEntry;

// What the field layers of one component entry come to, worked out once so that building the
// entry again need not walk its JSON: a probe component holds every field the layers write (or
// default), and building copies those into the new component. Fields that name objects by path
// resolve against the tree being built, so they are read from their layers again each time.
struct FieldRecipe {
    struct Reread {
        std::size_t layer = 0;
        std::size_t field = 0;
        const Json* value = nullptr;
        const std::string* key = nullptr;
    };

    // False when the layers cannot be replayed this way (a problem while reading them, a rule
    // over the record, a value that cannot be copied): the entry is built from its layers.
    bool usable = false;
    std::unique_ptr<Component> probe;
    std::vector<std::size_t> copies;  // schema field indices, ascending
    std::vector<Reread> rereads;      // in the order the layers read them

    static std::shared_ptr<const FieldRecipe> Make(const ComponentEntry& entry,
                                                   const ContentDatabase& db);
};

}  // namespace engine::content
