#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* r = p->GetComponent<RectTransform>()) return r;
    return nullptr;
}

namespace {
Rect ParentRect(const RectTransform& r) {
    if (RectTransform* p = r.parentRect()) return p->rect();
    if (Canvas* c = r.gameObject()->GetComponentInParent<Canvas>())
        return {0, 0, c->referenceResolution.x, c->referenceResolution.y};
    return {0, 0, 1920, 1080};
}
}  // namespace

Rect RectTransform::rect() const {
    Rect p = ParentRect(*this);
    float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
    float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
    float w = (maxX - minX) + sizeDelta.x;
    float h = (maxY - minY) + sizeDelta.y;
    // The pivot sits at the anchor reference point (between the anchors, weighted by the pivot)
    // plus the anchored position.
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Vec2 RectTransform::size() const {
    Rect r = rect();
    return {r.width, r.height};
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
    Rect p = ParentRect(*this);
    float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
    float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
    anchoredPosition = {screenPoint.x - (minX + (maxX - minX) * pivot.x),
                        screenPoint.y - (minY + (maxY - minY) * pivot.y)};
}

}  // namespace engine
