/*
 * Holds the working side of the widgets: button presses, slider values, rows and columns that
 * place their children, and searches for buttons in the current world. LayoutGroup keeps in
 * placed_ what Arrange read and wrote; LateUpdate compares that record with the present state
 * through Unchanged and arranges again on a difference. A press by name ends in Button::Press, the
 * same path as a direct one, so CanPress is tested before listeners run.
 */
#include "engine/ui/Widgets.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Button::Press() {
    if (!CanPress()) return false;
    onClick.Invoke();
    return true;
}

float Slider::Clamp(float v) const {
    // Sorting the bounds lets a slider with minValue above maxValue clamp as well.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN fails both comparisons below and would be stored; as it never equals itself, SetValue
    // would then notify on every call.
    if (std::isnan(v)) v = lo;
    v = v < lo ? lo : (v > hi ? hi : v);
    // Halves round away from zero, so a switch from 0 to 1 turns on at 0.5.
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float c = Clamp(v);
    // The clamped value is compared: at a maximum of 1, SetValue(5) on a slider already at 1 stays
    // silent. Storing before Invoke lets a listener read the new value().
    if (c == value_) return;
    value_ = c;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed bounds still run from 0 at minValue to 1 at
    // maxValue.
    return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

namespace {
// Where a child of a row or a column is held; its offset along the axis is the cursor.
constexpr Vec2 RowAnchor{0, 0.5f}, ColumnAnchor{0.5f, 1};

// Bit for bit, so that a -0 written over our 0 (or a NaN) counts as a change.
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(Vec2 a, Vec2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}
}  // namespace

float LayoutGroup::OwnLength() const {
    const auto* own = gameObject()->GetComponent<RectTransform>();
    if (!own) return 0;
    const Vec2 size = own->size();
    return axis == LayoutAxis::Horizontal ? size.x : size.y;
}

void LayoutGroup::Arrange() {
    placed_.clear();
    float cursor = paddingStart;
    // Stays 0 for Start, which never reads the group's own length.
    placedLength_ = 0;
    if (align == LayoutAlign::Center) {
        float content = 0;
        int shown = 0;
        for (const auto& child : gameObject()->children()) {
            if (!child->activeSelf()) continue;
            const auto* r = child->GetComponent<RectTransform>();
            if (!r) continue;
            // sizeDelta is the child's full size once its anchors meet in a point, as the second
            // loop sets them.
            content += axis == LayoutAxis::Horizontal ? r->sizeDelta.x : r->sizeDelta.y;
            ++shown;
        }
        if (shown > 1) content += spacing * static_cast<float>(shown - 1);
        placedLength_ = OwnLength();
        // A group 500 long without padding, holding two children of 100 with spacing 20, has 220
        // of content and starts at 140, leaving 140 at the end too. Content longer than the group
        // gives a negative start and sticks out evenly.
        cursor += (placedLength_ - paddingStart - content) / 2;
    }
    for (const auto& child : gameObject()->children()) {
        // Hidden children and those without a widget are recorded too, since Unchanged compares
        // placed_ with the children index by index.
        Placed p{child->Handle(), child->changeCount(), child->activeSelf(), nullptr, {}, {}};
        auto* r = p.active ? child->GetComponent<RectTransform>() : nullptr;
        p.rect = r;
        if (r) {
            Vec2 s = r->sizeDelta;
            p.size = s;
            if (axis == LayoutAxis::Horizontal) {
                r->anchorMin = r->anchorMax = RowAnchor;
                // With the pivot on the leading edge, the cursor is where the child begins.
                r->pivot = RowAnchor;
                r->anchoredPosition = {cursor, 0};
                cursor += s.x + spacing;
            } else {
                r->anchorMin = r->anchorMax = ColumnAnchor;
                r->pivot = ColumnAnchor;
                // y grows upwards, so a column runs down through negative offsets.
                r->anchoredPosition = {0, -cursor};
                cursor += s.y + spacing;
            }
            p.position = r->anchoredPosition;
        }
        placed_.push_back(std::move(p));
    }
    arranged_ = true;
    placedAxis_ = axis;
    placedAlign_ = align;
    placedSpacing_ = spacing;
    placedPadding_ = paddingStart;
}

bool LayoutGroup::Unchanged() const {
    if (!arranged_ || axis != placedAxis_ || align != placedAlign_ ||
        !Same(spacing, placedSpacing_) || !Same(paddingStart, placedPadding_))
        return false;
    // Only centring depends on the group's own length, so a Start group skips the climb through
    // its ancestors' rectangles.
    if (align == LayoutAlign::Center && !Same(OwnLength(), placedLength_)) return false;
    const auto& children = gameObject()->children();
    if (children.size() != placed_.size()) return false;
    const Vec2 anchor = axis == LayoutAxis::Horizontal ? RowAnchor : ColumnAnchor;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const GameObject& child = *children[i];
        const Placed& p = placed_[i];
        // This has to pass before p.rect is followed: it shows that the same object still stands
        // at this index with the components Arrange saw. Children that swapped places differ here
        // by handle.
        if (child.Handle() != p.child || child.changeCount() != p.changes ||
            child.activeSelf() != p.active)
            return false;
        // The same change count means the same component list, so a child that had no widget
        // still has none.
        if (!p.active || !p.rect) continue;
        // A widget destroyed a moment ago is still listed; the next search would pass it by.
        const RectTransform& r = *p.rect;
        if (r.IsDestroyed() || !Same(r.sizeDelta, p.size) ||
            !Same(r.anchoredPosition, p.position) || !Same(r.anchorMin, anchor) ||
            !Same(r.anchorMax, anchor) || !Same(r.pivot, anchor))
            return false;
    }
    return true;
}

void LayoutGroup::LateUpdate() {
    if (!Unchanged()) Arrange();
}

Button* UiQuery::FindButton(const std::string& objectName) {
    // CanPress is not asked here, so the button returned may refuse a press.
    for (Button* b : World::Current().FindObjectsOfType<Button>())
        if (b->gameObject()->name() == objectName) return b;
    return nullptr;
}

bool UiQuery::PressButton(const std::string& objectName) {
    // Testing CanPress within the search keeps a disabled button from hiding a usable one of the
    // same name.
    for (Button* b : World::Current().FindObjectsOfType<Button>())
        if (b->gameObject()->name() == objectName && b->CanPress()) return b->Press();
    return false;
}

Button* UiQuery::ButtonAt(Vec2 point) {
    // Later widgets are drawn over earlier ones, so the last hit wins.
    Button* hit = nullptr;
    for (Button* b : World::Current().FindObjectsOfType<Button>()) {
        // A button that cannot be pressed does not block one beneath it.
        if (!b->CanPress()) continue;
        auto* r = b->gameObject()->GetComponent<RectTransform>();
        if (r && r->rect().Contains(point)) hit = b;
    }
    return hit;
}

}  // namespace engine
