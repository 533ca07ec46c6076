#include "engine/ui/Widgets.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Button::Press() {
    if (!CanPress()) return false;
    onClick.Invoke();
    return true;
}

float Slider::Clamp(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = v < lo ? lo : (v > hi ? hi : v);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float c = Clamp(v);
    if (c == value_) return;
    value_ = c;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
}

float Slider::normalizedValue() const {
    return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void LayoutGroup::Arrange() {
    float cursor = paddingStart;
    for (const auto& child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        auto* r = child->GetComponent<RectTransform>();
        if (!r) continue;
        Vec2 s = r->sizeDelta;
        if (axis == LayoutAxis::Horizontal) {
            r->anchorMin = r->anchorMax = {0, 0.5f};
            r->pivot = {0, 0.5f};
            r->anchoredPosition = {cursor, 0};
            cursor += s.x + spacing;
        } else {
            r->anchorMin = r->anchorMax = {0.5f, 1};
            r->pivot = {0.5f, 1};
            r->anchoredPosition = {0, -cursor};
            cursor += s.y + spacing;
        }
    }
}

Button* UiQuery::FindButton(const std::string& objectName) {
    for (Button* b : World::Current().FindObjectsOfType<Button>())
        if (b->gameObject()->name() == objectName) return b;
    return nullptr;
}

bool UiQuery::PressButton(const std::string& objectName) {
    for (Button* b : World::Current().FindObjectsOfType<Button>())
        if (b->gameObject()->name() == objectName && b->CanPress()) return b->Press();
    return false;
}

Button* UiQuery::ButtonAt(Vec2 point) {
    // Later widgets are drawn over earlier ones, so the last hit wins.
    Button* hit = nullptr;
    for (Button* b : World::Current().FindObjectsOfType<Button>()) {
        if (!b->CanPress()) continue;
        auto* r = b->gameObject()->GetComponent<RectTransform>();
        if (r && r->rect().Contains(point)) hit = b;
    }
    return hit;
}

}  // namespace engine
