#include "engine/ui/LiveLayout.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// A holder without an area whose children may overlap is a pool of widgets the code places about
// the canvas (health bars, damage numbers, flying coins): they are checked against the canvas,
// wherever the holder sits.
bool IsPool(const RectTransform& rt) {
    const Rect r = rt.rect();
    return rt.childrenMayOverlap && (r.width <= 0.5f || r.height <= 0.5f);
}

bool Within(const Rect& r, const Rect& view) {
    constexpr float SLACK = 0.5f;
    return r.x >= view.x - SLACK && r.y >= view.y - SLACK &&
           r.x + r.width <= view.x + view.width + SLACK &&
           r.y + r.height <= view.y + view.height + SLACK;
}

// `view`: the scroll list the widget is a row of. Rows show only inside their list (the rest is
// clipped and out of reach until scrolled to), so only the rows wholly in view are checked, and
// the list's content, which may be longer than the list, is a holder.
LayoutBox Describe(const GameObject& object, const std::string& where, const std::string& path,
                   std::vector<LayoutBox>& pools, const Rect* view = nullptr) {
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
    const auto* list = object.GetComponent<ScrollList>();
    for (const auto& child : object.children()) {
        const auto* rt = child->GetComponent<RectTransform>();
        if (!child->activeInHierarchy() || !rt) continue;
        if (list && list->content == rt) {
            const Rect listView = box.rect;
            LayoutBox content =
                Describe(*child, where, path + "/" + child->name(), pools, &listView);
            content.rect = {};
            box.children.push_back(std::move(content));
            continue;
        }
        if (view && !Within(rt->rect(), *view)) continue;
        LayoutBox described = Describe(*child, where, path + "/" + child->name(), pools, view);
        (IsPool(*rt) ? pools : box.children).push_back(std::move(described));
    }
    return box;
}

}  // namespace

LayoutBox DescribeLiveTree(const GameObject& root, const std::string& where) {
    std::vector<LayoutBox> pools;
    LayoutBox box = Describe(root, where, "/" + root.name(), pools);
    for (LayoutBox& pool : pools) box.children.push_back(std::move(pool));
    return box;
}

std::vector<content::Problem> CheckLiveLayout(const World& world, ScreenSize screen,
                                              const std::string& where) {
    std::vector<content::Problem> out;
    for (const Canvas* canvas : world.FindObjectsOfType<Canvas>()) {
        const GameObject& root = *canvas->gameObject();
        // A canvas inside another is checked as part of the outer one.
        if (root.parent() && root.parent()->GetComponentInParent<Canvas>()) continue;
        const Rect safe = SafeArea(canvas->layoutResolution(), screen);
        for (content::Problem& p : CheckLayoutTree(DescribeLiveTree(root, where), &safe))
            out.push_back(std::move(p));
    }
    return out;
}

}  // namespace engine
