/*
 * Builds the content's widget trees as real objects, arranges them, and turns each tree into
 * LayoutBoxes that CheckLayoutTree judges at the sizes of LayoutScreenSizes. CheckLayoutsAt gives
 * each template or scene a World of its own and hands its nodes to CheckTrees, which builds,
 * writes fields, arranges and describes in that order, since a box takes its rectangle from the
 * arranged object. One Collector is shared by the whole run, so a problem found at several sizes
 * is kept once. LargestFittingInterfaceScale repeats the run per scale and compares the result
 * with the run at 1.
 */
#include "engine/content/LayoutRule.h"

#include <set>
#include <tuple>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Widgets.h"

namespace engine::content {

namespace {

// Null marks a node that is no widget: callers use this both to choose the trees to check and to
// find which document placed a widget.
const ComponentEntry* RectEntry(const TemplateNode& node) {
    for (const ComponentEntry& c : node.components)
        if (c.typeName == "RectTransform") return &c;
    return nullptr;
}

// Goes from the top down, so a nested group is arranged after the group that holds it.
void ArrangeAll(GameObject& object) {
    if (auto* group = object.GetComponent<LayoutGroup>()) group->Arrange();
    for (const auto& child : object.children()) ArrangeAll(*child);
}

LayoutBox Describe(const TemplateNode& node, const GameObject& object, const std::string& file,
                   const std::string& pointer) {
    LayoutBox box;
    box.name = node.props.name;
    box.file = file;
    box.pointer = pointer;
    // Only this box takes the layer's file and pointer; its children go on from the `file` and
    // `pointer` passed in, which follow the tree itself.
    if (const ComponentEntry* entry = RectEntry(node); entry && !entry->layers.empty()) {
        // The document that placed the widget last is the one to mend.
        box.file = *entry->layers.back().file;
        box.pointer = *entry->layers.back().pointer;
    }
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        box.rect = rt->rect();
        box.mayOverlap = rt->mayOverlap;
        box.childrenMayOverlap = rt->childrenMayOverlap;
    }
    if (const auto* text = object.GetComponent<Text>(); text && box.rect.width > 0) {
        box.text = text->text;
        box.fontSize = text->fontSize;
    }
    const auto& kids = object.children();
    // Pairs template child i with live child i, which relies on ObjectBuilder creating children in
    // template order. The shorter list ends the walk.
    for (std::size_t i = 0; i < node.children.size() && i < kids.size(); ++i)
        box.children.push_back(Describe(node.children[i], *kids[i], file,
                                        PointerAppend(PointerAppend(pointer, "children"), i)));
    return box;
}

struct Collector {
    std::vector<Problem> out;
    // File, pointer and message as CheckLayoutTree gave them, before a screen size is added.
    std::set<std::tuple<std::string, std::string, std::string>> seen;

    // `canvas`: the tree's canvas, whose laid-out size the screen shows; none: placed by code.
    void Check(const LayoutBox& box, const Canvas* canvas) {
        for (const ScreenSize& screen : LayoutScreenSizes()) {
            // Without a canvas the 1920x1080 only completes this call: CheckLayoutTree then gets
            // null instead of the safe area.
            const Rect safe =
                SafeArea(canvas ? canvas->layoutResolution() : Vec2{1920, 1080}, screen);
            for (Problem& p : CheckLayoutTree(box, canvas ? &safe : nullptr))
                if (seen.emplace(p.file, p.pointer, p.message).second) {
                    // Added after the lookup in `seen`. With the size in the key, one fault at
                    // three sizes would be listed three times; as it is, only the first size is
                    // named.
                    p.message += " (at " + std::to_string(screen.width) + "x" +
                                 std::to_string(screen.height) + ")";
                    out.push_back(std::move(p));
                }
        }
    }
};

// Builds the trees together (so references between them resolve) and checks the widget ones; the
// objects go when the caller's world does.
void CheckTrees(const ContentDatabase& db, const std::vector<TemplateNode>& nodes,
                const std::string& file, const std::string& base, Collector& collector) {
    ObjectBuilder builder(db);
    std::vector<GameObject*> roots;
    for (const TemplateNode& node : nodes) roots.push_back(builder.Build(node, nullptr));
    builder.ApplyFields(&roots);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Nodes without a RectTransform are still built, as fields of the others may refer to
        // them, but they are not checked.
        if (!RectEntry(nodes[i])) continue;
        ArrangeAll(*roots[i]);
        // A lone template is its whole document, so its pointer is "". The third object of a scene
        // gets "/objects/2", and its first child "/objects/2/children/0".
        const std::string pointer = base.empty() && nodes.size() == 1 ? "" : PointerAppend(base, i);
        collector.Check(Describe(nodes[i], *roots[i], file, pointer),
                        roots[i]->GetComponent<Canvas>());
    }
}

}  // namespace

std::vector<Problem> CheckLayouts(const ContentDatabase& db) {
    return CheckLayoutsAt(db, 1);
}

std::vector<Problem> CheckLayoutsAt(const ContentDatabase& db, float interfaceScale,
                                    const std::string& onlyScene) {
    Collector collector;
    for (const std::string& id : db.TemplateIds()) {
        // A run for one scene checks no templates at all.
        if (!onlyScene.empty()) break;
        const TemplateNode* node = db.FindTemplate(id);
        if (!node || !RectEntry(*node)) continue;
        World world;
        // The scale is in place before CheckTrees builds and measures anything.
        world.System<Screen>().SetInterfaceScale(interfaceScale);
        CheckTrees(db, {*node}, "templates/" + id + ".json", "", collector);
    }
    for (const std::string& name : db.SceneNames()) {
        if (!onlyScene.empty() && name != onlyScene) continue;
        const TemplateNode* scene = db.FindSceneRoot(name);
        if (!scene) continue;
        World world;
        world.System<Screen>().SetInterfaceScale(interfaceScale);
        CheckTrees(db, scene->children, "scenes/" + name + ".json", "/objects", collector);
    }
    return collector.out;
}

float LargestFittingInterfaceScale(const ContentDatabase& db, const std::vector<float>& scales,
                                   const std::string& scene) {
    // Messages are left out of the key: a widget already reported at 1 does not count against a
    // larger scale, whatever is said of it there.
    std::set<std::pair<std::string, std::string>> atOne;
    for (const Problem& p : CheckLayoutsAt(db, 1, scene)) atOne.emplace(p.file, p.pointer);
    float best = 1;
    for (float scale : scales) {
        // Skips scales that cannot improve the result, without building anything. With {1.25, 1.5,
        // 0.9} where only 1.25 fits, 1.5 fails, 0.9 is skipped and 1.25 is returned. A failing
        // scale does not end the search, so the list may be in any order.
        if (scale <= best) continue;
        bool fits = true;
        for (const Problem& p : CheckLayoutsAt(db, scale, scene))
            if (!atOne.count({p.file, p.pointer})) {
                fits = false;
                break;
            }
        if (fits) best = scale;
    }
    return best;
}

}  // namespace engine::content
