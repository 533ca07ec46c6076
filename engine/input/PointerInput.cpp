/*
 * Turns mouse events into presses, slider drags and list scrolling. MouseDown hit-tests once and
 * keeps what it found in weak references; MouseMove works only from those and the stored points,
 * and MouseUp hit-tests again before it presses. One press can hold a button or slider together
 * with the list around it, until a list drag starts and gives up the button. Wheel and list drags
 * both end in Scroll, which places the content.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {

namespace {

bool Usable(const Behaviour* b) {
    return b && !b->IsDestroyed() && b->isActiveAndEnabled();
}

// Content 500 high in a view 300 high gives 200. Content that fits gives 0, which Wheel and
// DragList must rule out before dividing by it.
float ListOverflow(const ScrollList& list) {
    const auto* view = list.gameObject()->GetComponent<RectTransform>();
    if (!view || !list.content) return 0;
    const Vec2 v = view->size(), c = list.content->size();
    return std::max(0.0f, list.vertical ? c.y - v.y : c.x - v.x);
}

}  // namespace

GameObject* PointerInput::TopHit(const std::vector<GameObject*>& widgets, Vec2 point) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        GameObject* o = *it;
        if (!o || o->IsDestroyed() || !o->activeInHierarchy()) continue;
        const auto* rect = o->GetComponent<RectTransform>();
        if (!rect || !rect->enabled() || !rect->rect().Contains(point)) continue;
        // Rows scrolled out of their list are out of reach.
        if (const ScrollList* list =
                o->parent() ? o->parent()->GetComponentInParent<ScrollList>() : nullptr)
            if (const auto* view = list->gameObject()->GetComponent<RectTransform>();
                view && !view->rect().Contains(point))
                continue;
        // A widget without any of these lets the point through to what lies below. A button counts
        // even while it cannot be pressed, so it still shields the widgets under it.
        const Image* image = o->GetComponent<Image>();
        const bool takesRays = (image && image->enabled() && image->raycastTarget) ||
                               Usable(o->GetComponent<Button>()) ||
                               Usable(o->GetComponent<Slider>()) ||
                               Usable(o->GetComponent<ScrollList>());
        if (takesRays) return o;
    }
    return nullptr;
}

Behaviour* PointerInput::Handler(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        // A usable button that cannot be pressed ends the walk with null; otherwise the press
        // would pass to a list or button further up.
        if (Button* b = o->GetComponent<Button>(); Usable(b)) return b->CanPress() ? b : nullptr;
        if (Slider* s = o->GetComponent<Slider>(); Usable(s)) return s->interactable ? s : nullptr;
        if (ScrollList* l = o->GetComponent<ScrollList>(); Usable(l)) return l;
    }
    return nullptr;
}

Behaviour* PointerInput::Target(const std::vector<GameObject*>& widgets, Vec2 point) {
    return Handler(TopHit(widgets, point));
}

void PointerInput::MouseDown(const std::vector<GameObject*>& widgets, Vec2 point) {
    // Cleared before the hit test, so a press that reaches nothing leaves nothing held from an
    // earlier one.
    pressed_.Reset();
    slider_.Reset();
    list_.Reset();
    dragging_ = false;
    downAt_ = last_ = point;
    Behaviour* target = Target(widgets, point);
    if (!target) return;
    if (auto* b = dynamic_cast<Button*>(target)) pressed_ = b;
    if (auto* s = dynamic_cast<Slider*>(target)) {
        slider_ = s;
        DragSlider(*s, point);
    }
    // A press inside a list may become a drag of the list, also when it started on a row's button.
    if (GameObject* at = target->gameObject())
        if (ScrollList* l = at->GetComponentInParent<ScrollList>(); Usable(l)) list_ = l;
}

void PointerInput::MouseMove(Vec2 point) {
    if (Slider* s = slider_.Get()) DragSlider(*s, point);
    // Measured from the press point rather than the last move, so a slow drag in small steps still
    // reaches the threshold.
    if (list_ && !dragging_ && (point - downAt_).Length() >= DRAG_START) {
        dragging_ = true;
        pressed_.Reset();
    }
    // Needs the previous point, so last_ may only be updated afterwards.
    if (dragging_) DragList(point);
    last_ = point;
}

Button* PointerInput::MouseUp(const std::vector<GameObject*>& widgets, Vec2 point) {
    // Runs first so that a release far from the press point becomes a list drag and drops the
    // button instead of clicking it.
    MouseMove(point);
    Button* clicked = nullptr;
    if (Button* b = pressed_.Get(); b && Target(widgets, point) == b && b->Press()) clicked = b;
    pressed_.Reset();
    slider_.Reset();
    list_.Reset();
    dragging_ = false;
    return clicked;
}

bool PointerInput::Wheel(const std::vector<GameObject*>& widgets, Vec2 point, float notches) {
    GameObject* hit = TopHit(widgets, point);
    ScrollList* list = hit ? hit->GetComponentInParent<ScrollList>() : nullptr;
    if (!Usable(list)) return false;
    // With an overflow of 240, one notch changes the position by 60 / 240 = 0.25, so the content
    // shifts 60 pixels however long it is.
    const float overflow = ListOverflow(*list);
    if (overflow <= 0) return false;
    // A notch away from the player moves toward the top (or the start).
    Scroll(*list, list->normalizedPosition + notches * WHEEL_STEP / overflow);
    return true;
}

void PointerInput::DragSlider(Slider& slider, Vec2 point) {
    const auto* rect = slider.gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    const Rect r = rect->rect();
    if (r.width <= 0) return;
    // For a slider at x 100 and 200 wide, a point at 150 gives 0.25. Clamping lets the drag run
    // past either end.
    const float f = std::clamp((point.x - r.x) / r.width, 0.0f, 1.0f);
    slider.SetValue(slider.minValue + f * (slider.maxValue - slider.minValue));
}

void PointerInput::DragList(Vec2 point) {
    ScrollList* list = list_.Get();
    if (!list) return;
    const float overflow = ListOverflow(*list);
    if (overflow <= 0) return;
    const Vec2 d = point - last_;
    // Dragging the rows up shows what lies below: toward 0. Dragging left shows what lies right.
    const float moved = list->vertical ? d.y : -d.x;
    // With an overflow of 200, a d.y of 50 takes position 1 to 0.75, and Scroll then shifts the
    // content by 200 * 0.25 = 50, level with the pointer.
    Scroll(*list, list->normalizedPosition - moved / overflow);
}

void PointerInput::Scroll(ScrollList& list, float n) {
    list.normalizedPosition = std::clamp(n, 0.0f, 1.0f);
    if (!list.content) return;
    // Only the first call for a list stores its content's place, which then stands for position 1.
    // Shifts are always added to that place, so they do not pile up.
    auto home = contentHome_.try_emplace(&list, list.content->anchoredPosition).first->second;
    const float shift = ListOverflow(list) * (1 - list.normalizedPosition);
    list.content->anchoredPosition =
        list.vertical ? Vec2{home.x, home.y + shift} : Vec2{home.x - shift, home.y};
}

}  // namespace engine
