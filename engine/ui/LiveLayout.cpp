#include "engine/ui/LiveLayout.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

LayoutBox Describe(const GameObject& object, const std::string& where, const std::string& path) {
    LayoutBox box;
    box.file = where;
    box.pointer = path;
    box.name = object.name();
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        box.rect = rt->rect();
        box.mayOverlap = rt->mayOverlap;
        box.childrenMayOverlap = rt->childrenMayOverlap;
    }
    if (const auto* text = object.GetComponent<Text>();
        text && text->enabled() && box.rect.width > 0) {
        box.text = text->text;
        box.fontSize = text->fontSize;
    }
    for (const auto& child : object.children())
        if (child->activeInHierarchy() && child->GetComponent<RectTransform>())
            box.children.push_back(Describe(*child, where, path + "/" + child->name()));
    return box;
}

}  // namespace

LayoutBox DescribeLiveTree(const GameObject& root, const std::string& where) {
    return Describe(root, where, "/" + root.name());
}

std::vector<content::Problem> CheckLiveLayout(const World& world, ScreenSize screen,
                                              const std::string& where) {
    std::vector<content::Problem> out;
    for (const Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        const GameObject& root = *canvas->gameObject();
        // A canvas inside another is checked as part of the outer one.
        if (root.parent() && root.parent()->GetComponentInParent<Canvas>()) continue;
        const Rect safe = SafeArea(canvas->referenceResolution, screen);
        for (content::Problem& p : CheckLayoutTree(DescribeLiveTree(root, where), &safe))
            out.push_back(std::move(p));
    }
    return out;
}

}  // namespace engine
