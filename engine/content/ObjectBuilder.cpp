/*
 * Creates the objects and components of a template tree first and writes their fields in a second
 * pass. Build may be called for several trees; each call adds to `built_`, and one ApplyFields
 * then fills them all and empties the list. `built_` points into the template nodes, so these must
 * stay alive and unmoved until ApplyFields returns. Activate comes last, when the fields are in
 * place.
 */
#include "engine/content/ObjectBuilder.h"

#include "engine/GameObject.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/FieldRecipe.h"

namespace engine::content {

GameObject* ObjectBuilder::Build(const TemplateNode& root, GameObject* parent) {
    if (built_.empty()) built_.reserve(16);
    return BuildNode(root, parent, true);
}

GameObject* ObjectBuilder::BuildNode(const TemplateNode& node, GameObject* parent, bool root) {
    GameObject* go = GameObject::Create(node.props.name, parent);
    // The root holds the whole tree inactive until its fields are written; below it, objects take
    // their own authored state, which shows once the root wakes.
    go->SetActive(root ? false : node.props.active);
    go->SetTag(node.props.tag);
    Transform& t = go->transform();
    t.SetLocalPosition(node.props.position);
    t.SetLocalRotationZ(node.props.rotation);
    t.SetLocalScale(node.props.scale);
    for (const auto& comp : node.components) {
        if (!comp.type) continue;
        Component* c = go->AddComponentInstance(comp.type->create());
        // Only a Behaviour has the enabled switch; on other components the setting has no effect.
        if (comp.enabled)
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(*comp.enabled);
        built_.push_back({&comp, c, go});
    }
    for (const auto& child : node.children) BuildNode(child, go, false);
    return go;
}

void ObjectBuilder::ApplyFields(const std::vector<GameObject*>* sceneRoots) {
    // One context for every layer: its file name is rewritten in place, not allocated anew.
    ReadContext ctx;
    // `problems` stays null, so a failed read here is logged and the remaining fields are still
    // written.
    ctx.phase = ReadPhase::Instantiate;
    ctx.db = &db_;
    ctx.sceneRoots = sceneRoots;
    auto enter = [&](const FieldLayer& layer, GameObject* owner) {
        if (ctx.file != *layer.file) ctx.file = *layer.file;
        ctx.scope = layer.scope;
        ctx.firstLayer = layer.first;
        GameObject* anchor = owner;
        // Climbs from the component's owner to the object its paths start from: with `anchorUp` 2
        // that is the grandparent. The climb ends early at a root.
        for (int up = 0; up < layer.anchorUp && anchor->parent(); ++up) anchor = anchor->parent();
        ctx.anchorObject = anchor;
    };
    for (const Built& b : built_) {
        if (b.component->IsDestroyed()) continue;
        const ComponentType& type = *b.comp->type;
        const FieldRecipe* recipe = db_.RecipeFor(*b.comp);
        if (recipe && recipe->usable) {
            // Values already settled in the recipe's probe are copied over; the fields in
            // `rereads` are read again from their JSON, in the context of the layer that gave
            // them.
            for (std::size_t field : recipe->copies)
                type.copyField(*recipe->probe, *b.component, field);
            for (const FieldRecipe::Reread& r : recipe->rereads) {
                const FieldLayer& layer = b.comp->layers[r.layer];
                enter(layer, b.owner);
                // A top-level field is read one record deep.
                ctx.depth = 1;
                const Pointer base(*layer.pointer);
                type.readField(*b.component, r.field, *r.value, ctx, Pointer(base, *r.key));
            }
            continue;
        }
        // Layers run in order, so a value given by a later one replaces the earlier: 10 and then
        // 20 leaves 20.
        for (const auto& layer : b.comp->layers) {
            enter(layer, b.owner);
            ctx.depth = 0;
            type.apply(*b.component, *layer.fields, ctx, *layer.pointer);
        }
    }
    // Keeps a later ApplyFields from writing these components again.
    built_.clear();
}

void ObjectBuilder::Activate(const TemplateNode& root, GameObject* object) {
    if (object && !object->IsDestroyed()) object->SetActive(root.props.active);
}

}  // namespace engine::content
