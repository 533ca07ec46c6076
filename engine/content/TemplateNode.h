#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/content/ReadContext.h"
#include "engine/content/Schema.h"

namespace engine::content {

struct ComponentType;

// The object-level members of a template node.
struct NodeProps {
    std::string name = "GameObject";
    std::string tag;
    bool active = true;
    Vec3 position;
    float rotation = 0;  // degrees about the view axis
    Vec3 scale{1, 1, 1};

    static void Describe(Schema<NodeProps>& s);
};

// The fields one document gives a component; later layers override earlier ones.
struct FieldLayer {
    const Json* fields = nullptr;  // the component's entry, owned by the database
    // Shared, not copied: every template based on this one carries the layer too.
    std::shared_ptr<const std::string> file;
    std::shared_ptr<const std::string> pointer;
    RefScope scope = RefScope::Template;
    // Template scope: how many levels above the component's object the document's root sits.
    int anchorUp = 0;
    // Written by the document being read (not copied from a base template).
    bool own = true;
    bool first = true;
};

struct FieldRecipe;

// A component entry's recipe (see FieldRecipe), kept by the database that owns the entry. A copy
// of an entry starts without one: the copy may take more layers.
class RecipeSlot {
public:
    RecipeSlot() = default;
    RecipeSlot(const RecipeSlot&) {}
    RecipeSlot(RecipeSlot&&) noexcept = default;
    RecipeSlot& operator=(const RecipeSlot&) {
        built = false;
        recipe.reset();
        return *this;
    }
    RecipeSlot& operator=(RecipeSlot&&) noexcept = default;

    // Built once already, and what later builds use (the database marks a second build here
    // too).
    mutable bool built = false;
    mutable std::shared_ptr<const FieldRecipe> recipe;
};

struct ComponentEntry {
    std::string typeName;
    const ComponentType* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldLayer> layers;
    RecipeSlot recipe;
};

// One object of a template or scene, as authored (bases already merged in).
struct TemplateNode {
    NodeProps props;
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;

    // The direct child with this name, or null.
    const TemplateNode* Child(const std::string& name) const;
    // Marks every layer as coming from a base template.
    void MarkInherited();
};

// Steps of an object path: "Body/FirePoint" is {"Body", "FirePoint"}; "." and "" are no steps.
std::vector<std::string> SplitObjectPath(const std::string& path);

}  // namespace engine::content
