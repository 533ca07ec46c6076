/*
 * Turns the JSON of an object tree into TemplateNodes by layering. ReadNode applies an entry's
 * props over what the node already holds, then passes its components and children on; ReadChildren
 * calls ReadNode again for each usable child, one level deeper. A base template must be copied in
 * by StartFrom before ReadNode runs, as the copy replaces the whole node. One problem list and one
 * object count serve the whole reader, and an unusable entry is reported and skipped while its
 * siblings are still read.
 */
#include "engine/content/TemplateReader.h"

#include "engine/content/ComponentRegistry.h"

namespace engine::content {

namespace {

int CountNodes(const TemplateNode& n) {
    int count = 1;
    for (const auto& c : n.children) count += CountNodes(c);
    return count;
}

}  // namespace

// The name is moved into file_, so layerFile_ must copy from file_ and not from `file`. Members
// are initialised in declaration order, which needs file_ declared first. The caller's problem
// list is held by reference and must outlive the reader.
TemplateReader::TemplateReader(std::vector<Problem>& problems, std::string file, RefScope scope,
                               Lookup lookup)
    : problems_(problems),
      file_(std::move(file)),
      layerFile_(std::make_shared<const std::string>(file_)),
      scope_(scope),
      lookup_(std::move(lookup)) {
    propsContext_.problems = &problems_;
    propsContext_.file = file_;
}

void TemplateReader::Fail(const Pointer& ptr, std::string message) {
    problems_.push_back({file_, ptr.str(), std::move(message)});
}

bool TemplateReader::StartFrom(const Json& id, const Pointer& ptr, TemplateNode& node) {
    if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
        Fail(ptr, "expected a template id");
        return false;
    }
    std::string whyNot;
    const TemplateNode* base = lookup_(id.get<std::string>(), whyNot);
    if (!base) {
        Fail(ptr, whyNot);
        return false;
    }
    // The size is checked before the copy, so a tree over the limit is not duplicated. The total
    // carries over between copies: 6000 objects and then 5000 more make 11000, which is refused.
    nodes_ += CountNodes(*base);
    if (nodes_ > MAX_NODES_PER_DOCUMENT) {
        Fail(ptr, "too many objects in one document");
        return false;
    }
    // Only the copy is marked, not the looked-up tree. Layers added afterwards keep own = true,
    // which tells this document's fields from inherited ones.
    node = *base;
    node.MarkInherited();
    return true;
}

void TemplateReader::ReadNode(const Json& j, const Pointer& ptr, TemplateNode& node, int depth,
                              std::string_view baseKey) {
    if (!j.is_object()) {
        Fail(ptr, "expected an object");
        return;
    }
    if (depth > MAX_NODE_DEPTH) {
        Fail(ptr, "nesting too deep");
        return;
    }
    if (++nodes_ > MAX_NODES_PER_DOCUMENT) {
        Fail(ptr, "too many objects in one document");
        return;
    }
    ReadContext& ctx = propsContext_;
    ctx.depth = 0;
    // Props merge over the base's values; none of them is required.
    if (baseKey.empty()) {
        // The listed members are not props: two are read below, and the base key was dealt with by
        // the caller.
        SchemaOf<NodeProps>().Apply(j, node.props, ctx, ptr, {"components", "children"});
    } else {
        SchemaOf<NodeProps>().Apply(j, node.props, ctx, ptr, {"components", "children", baseKey});
    }
    if (auto it = j.find("components"); it != j.end())
        ReadComponents(*it, Pointer(ptr, "components"), node, depth);
    if (auto it = j.find("children"); it != j.end())
        ReadChildren(*it, Pointer(ptr, "children"), node, depth);
}

void TemplateReader::ReadComponents(const Json& list, const Pointer& ptr, TemplateNode& node,
                                    int depth) {
    if (!list.is_array()) {
        Fail(ptr, "expected an array");
        return;
    }
    // Entries override the inherited component of the same type, in order; others are added.
    std::vector<bool> overridden(node.components.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const Pointer at(ptr, i);
        if (!entry.is_object()) {
            Fail(at, "expected an object");
            continue;
        }
        auto typeIt = entry.find("type");
        if (typeIt == entry.end()) {
            Fail(at, "missing required field 'type'");
            continue;
        }
        if (!typeIt->is_string()) {
            Fail(Pointer(at, "type"), "expected a string");
            continue;
        }
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::Find(typeName);
        if (!type) {
            Fail(Pointer(at, "type"), "unknown component type '" + typeName + "'");
            continue;
        }
        std::optional<bool> enabled;
        if (auto e = entry.find("enabled"); e != entry.end()) {
            if (e->is_boolean()) {
                enabled = e->get<bool>();
            } else {
                Fail(Pointer(at, "enabled"), "expected true or false");
            }
        }
        ComponentEntry* comp = nullptr;
        // Only inherited components are searched, and each is taken once. With one inherited
        // component of a type and two entries for it, the first entry overrides it and the second
        // adds a new component.
        for (std::size_t k = 0; k < overridden.size(); ++k)
            if (!overridden[k] && node.components[k].type == type) {
                overridden[k] = true;
                comp = &node.components[k];
                break;
            }
        // Built before a new component is added, while a null comp still tells that this layer is
        // the first. The layer points into the JSON document, which must stay in place as long as
        // the layer is used.
        FieldLayer layer{&entry,         layerFile_, std::make_shared<const std::string>(at.str()),
                         scope_,         depth,      true,
                         comp == nullptr};
        if (!comp) {
            node.components.push_back({typeName, type, std::nullopt, {}, {}});
            comp = &node.components.back();
        }
        if (enabled) comp->enabled = enabled;
        comp->layers.push_back(std::move(layer));
    }
}

void TemplateReader::ReadChildren(const Json& list, const Pointer& ptr, TemplateNode& node,
                                  int depth) {
    if (!list.is_array()) {
        Fail(ptr, "expected an array");
        return;
    }
    // Only inherited children can be overridden by name; new ones may share names.
    const std::size_t inherited = node.children.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        const Pointer at(ptr, i);
        if (!entry.is_object()) {
            Fail(at, "expected an object");
            continue;
        }
        // Checked before StartFrom, so no template is copied for a child that ReadNode would
        // refuse.
        if (depth + 1 > MAX_NODE_DEPTH) {
            Fail(at, "nesting too deep");
            continue;
        }
        TemplateNode* target = nullptr;
        if (auto t = entry.find("template"); t != entry.end()) {
            TemplateNode fresh;
            if (!StartFrom(*t, Pointer(at, "template"), fresh)) continue;
            node.children.push_back(std::move(fresh));
            target = &node.children.back();
        } else {
            // Two entries with the same name both override the same inherited child, the later one
            // on top.
            auto name = entry.find("name");
            if (name != entry.end() && name->is_string())
                for (std::size_t k = 0; k < inherited; ++k)
                    if (node.children[k].props.name == name->get_ref<const std::string&>()) {
                        target = &node.children[k];
                        break;
                    }
            if (!target) target = &node.children.emplace_back();
        }
        // target stays valid during the call: ReadNode adds to the child's own lists, not to
        // node.children.
        ReadNode(entry, at, *target, depth + 1, "template");
    }
}

}  // namespace engine::content
