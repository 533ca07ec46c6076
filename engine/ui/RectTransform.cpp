/*
 * Turns anchors, pivots and offsets into rectangles in the canvas's reference pixels, and finds
 * how many screen pixels one of those covers. Nothing is cached: each rect() climbs through the
 * rectangles of its ancestors, so a changed parent shows in the very next call. SetScreenPosition
 * undoes the pivot step of rect(), so anchors and pivot have to be set before it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (auto* r = p->GetComponent<RectTransform>()) return r;
    return nullptr;
}

namespace {
Rect ParentRect(const RectTransform& r) {
    // A widget further up wins over the canvas, whose size counts only for the outermost widget.
    if (RectTransform* p = r.parentRect()) return p->rect();
    if (Canvas* c = r.gameObject()->GetComponentInParent<Canvas>()) {
        const Vec2 size = c->layoutResolution();
        return {0, 0, size.x, size.y};
    }
    return {0, 0, 1920, 1080};
}
}  // namespace

Rect RectTransform::rect() const {
    Rect p = ParentRect(*this);
    float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
    float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
    // sizeDelta adds to the span between the anchors: anchors 0 and 1 in a parent 1920 wide with a
    // sizeDelta of -40 give 1880, while equal anchors make it the whole width.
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

Vec2 Canvas::layoutResolution() const {
    const Screen* screen = world().FindSystem<Screen>();
    const float scale = screen ? screen->interfaceScale() : 1.0f;
    // An interface scale of 1.25 turns 1920x1080 into 1536x864.
    return {referenceResolution.x / scale, referenceResolution.y / scale};
}

float Canvas::ScaleFor(float screenWidth, float screenHeight) const {
    const Vec2 reference = referenceResolution.x > 0 && referenceResolution.y > 0
                               ? referenceResolution
                               : Vec2{1920, 1080};
    const float byWidth = screenWidth / reference.x;
    const float byHeight = screenHeight / reference.y;
    // A size of zero or less has no usable logarithm; the result stays positive.
    if (byWidth <= 0 || byHeight <= 0) return 0.0001f;
    if (matchWidthOrHeight < 0) return std::min(byWidth, byHeight);
    // Blended in log space, so that a factor of 0.5 treats a screen twice as wide and one twice
    // as tall alike.
    const float m = std::min(1.0f, matchWidthOrHeight);
    // Factors 2 and 0.5 at m = 0.5 have logarithms 1 and -1, so the scale is 1; a plain average
    // would give 1.25.
    return std::exp2(std::log2(byWidth) * (1 - m) + std::log2(byHeight) * m);
}

}  // namespace engine
