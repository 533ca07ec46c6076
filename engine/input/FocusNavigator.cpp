/*
 * Moves a focus among buttons for input without a pointer, and presses them. WidgetsInDrawOrder
 * supplies the widgets, Reachable reduces them to buttons that a click could hit, and the
 * navigation methods work on that result. focused_ carries the chosen button from call to call,
 * and Ensure replaces it when it can no longer be reached. Move and Choose set shown_, after which
 * Follow also keeps the focus on a reachable button.
 */
#include "engine/input/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

// Parents come before their children, and an inactive or destroyed object drops its whole subtree.
void Collect(GameObject& object, std::vector<GameObject*>& out) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return;
    out.push_back(&object);
    for (const auto& child : object.children()) Collect(*child, out);
}

const FocusNavigator::Reach* Find(const std::vector<FocusNavigator::Reach>& reach,
                                  const Button* b) {
    for (const auto& r : reach)
        if (r.button == b) return &r;
    return nullptr;
}

// Assumes a RectTransform on the button's object, which Reachable has checked for its entries.
Rect RectOf(const Button& b) {
    return b.gameObject()->GetComponent<RectTransform>()->rect();
}

// Reading order: the top row first (y grows upward), then from the left.
bool Before(const FocusNavigator::Reach& a, const FocusNavigator::Reach& b) {
    const Rect ra = RectOf(*a.button), rb = RectOf(*b.button);
    const float ta = ra.y + ra.height, tb = rb.y + rb.height;
    // Tops within one unit count as one row: 100 and 100.5 are ordered by x, 100 and 102 by
    // height.
    if (std::abs(ta - tb) > 1) return ta > tb;
    return ra.x < rb.x;
}

// The object's name decides, case included: CloseButton matches, closeButton does not. Renaming
// such an object changes what Back presses and where the focus starts.
bool ClosesOrGoesBack(const Button& b) {
    const std::string& name = b.gameObject()->name();
    return name.find("Close") != std::string::npos || name.find("Back") != std::string::npos;
}

// How far apart two ranges are (0 when they overlap).
float Gap(float a0, float a1, float b0, float b1) {
    // Ranges 0 to 10 and 15 to 20 give 15 - 10 = 5; with 5 to 20 both differences are negative, so
    // the result is 0.
    return std::max({0.0f, b0 - a1, a0 - b1});
}

}  // namespace

std::vector<GameObject*> FocusNavigator::WidgetsInDrawOrder(World& world) {
    std::vector<GameObject*> objects;
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots()) Collect(*root, objects);
    std::vector<std::pair<int, GameObject*>> sorted;
    for (GameObject* o : objects)
        if (o->GetComponent<RectTransform>()) {
            // A widget without a canvas sorts as order 0.
            const Canvas* c = o->GetComponentInParent<Canvas>();
            sorted.emplace_back(c ? c->sortingOrder : 0, o);
        }
    // Stability matters: widgets of equal order keep their hierarchy order, with the persistent
    // scene after the active one.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& entry : sorted) out.push_back(entry.second);
    return out;
}

std::vector<FocusNavigator::Reach> FocusNavigator::Reachable(
    const std::vector<GameObject*>& widgets) {
    std::vector<Reach> out;
    for (GameObject* o : widgets) {
        auto* b = o->GetComponent<Button>();
        const auto* r = o->GetComponent<RectTransform>();
        if (!b || !r || !b->CanPress()) continue;
        // Something else may lie over part of the button: any point a click reaches will do.
        const Rect rect = r->rect();
        // Tries the centre, then a five by five grid at 10, 30, 50, 70 and 90 percent of each
        // side. For i = 7 the column is 2 and the row 1, so the point lies at 50 percent across
        // and 30 percent up. The centre takes the place of the grid's first point.
        for (int i = 0; i < 25; ++i) {
            const Vec2 p = i == 0 ? rect.center()
                                  : Vec2{rect.x + rect.width * (0.1f + 0.2f * (i % 5)),
                                         rect.y + rect.height * (0.1f + 0.2f * (i / 5))};
            if (PointerInput::Target(widgets, p) == b) {
                out.push_back({b, p});
                break;
            }
        }
    }
    return out;
}

// Returns a button only when it has just placed the focus; null means that the focus still holds
// or that nothing can be reached.
Button* FocusNavigator::Ensure(const std::vector<Reach>& reach) {
    if (reach.empty()) return nullptr;
    if (Button* f = focused_.Get(); f && Find(reach, f)) return nullptr;
    // A popup's close button is Back's; the focus starts on what the popup offers.
    std::vector<Reach> offered;
    for (const Reach& r : reach)
        if (!ClosesOrGoesBack(*r.button)) offered.push_back(r);
    // When closing or going back is all there is, those buttons are used after all, so the list
    // searched below is never empty.
    const std::vector<Reach>& from = offered.empty() ? reach : offered;
    const Reach& first = *std::min_element(from.begin(), from.end(), Before);
    focused_ = first.button;
    return first.button;
}

Button* FocusNavigator::Move(const std::vector<GameObject*>& widgets, NavDirection direction) {
    const std::vector<Reach> reach = Reachable(widgets);
    shown_ = true;
    // The input that places the focus does not also move it.
    if (Button* first = Ensure(reach)) return first;
    Button* from = focused_.Get();
    if (!from) return nullptr;
    const Rect a = RectOf(*from);
    const bool vertical = direction == NavDirection::Up || direction == NavDirection::Down;
    const float sign = direction == NavDirection::Up || direction == NavDirection::Right ? 1 : -1;
    Button* best = nullptr;
    bool bestInLine = false;
    float bestScore = std::numeric_limits<float>::max();
    for (const Reach& r : reach) {
        if (r.button == from) continue;
        const Rect b = RectOf(*r.button);
        const Vec2 d = b.center() - a.center();
        // Distance between centres, positive in the direction asked. With Down, a button 60 lower
        // has d.y = -60 and sign -1, which gives 60; with Up it gives -60 and is skipped.
        const float along = (vertical ? d.y : d.x) * sign;
        if (along <= 1) continue;
        // Buttons in line with the focus come first (a grid's next row, not the panel beside
        // it); then the nearer, the better.
        const float off = vertical ? Gap(a.x, a.x + a.width, b.x, b.x + b.width)
                                   : Gap(a.y, a.y + a.height, b.y, b.y + b.height);
        const bool inLine = off <= 0;
        // Sideways distance weighs three times: 40 ahead and 10 aside scores 70, and loses to 60
        // ahead and 2 aside at 66.
        const float score = along + 3 * off;
        // A button in line replaces one out of line whatever their scores, and never the other way
        // round; scores decide only between equals.
        if ((inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            bestInLine = inLine;
            bestScore = score;
            best = r.button;
        }
    }
    // With nothing further in that direction, the focus stays where it is.
    if (best) focused_ = best;
    return focused_.Get();
}

Button* FocusNavigator::Choose(const std::vector<GameObject*>& widgets) {
    const std::vector<Reach> reach = Reachable(widgets);
    shown_ = true;
    // A focus placed just now is not pressed, so the player can see it before choosing.
    if (Ensure(reach)) return nullptr;
    Button* b = focused_.Get();
    return b && b->Press() ? b : nullptr;
}

Button* FocusNavigator::Back(const std::vector<GameObject*>& widgets) {
    const std::vector<Reach> reach = Reachable(widgets);
    // Backwards through the draw order, so the button drawn last is found first. Only that one is
    // tried, even if its Press fails.
    for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
        if (ClosesOrGoesBack(*it->button)) return it->button->Press() ? it->button : nullptr;
    }
    return nullptr;
}

Button* FocusNavigator::Follow(const std::vector<GameObject*>& widgets) {
    // Until Move or Choose has been used, this only reports the focus and places none.
    if (!shown_) return Focused(widgets);
    const std::vector<Reach> reach = Reachable(widgets);
    Ensure(reach);
    Button* f = focused_.Get();
    return f && Find(reach, f) ? f : nullptr;
}

// Leaves focused_ alone, so a button that is covered for a while can be reported again once a
// click reaches it.
Button* FocusNavigator::Focused(const std::vector<GameObject*>& widgets) const {
    Button* f = focused_.Get();
    return f && Find(Reachable(widgets), f) ? f : nullptr;
}

}  // namespace engine
