#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Screen-space placement of a widget inside its parent widget (or the canvas): anchors are
// fractions of the parent rectangle, the pivot a fraction of the widget's own, and the anchored
// position the offset of the pivot from the anchor point, in reference pixels.
class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Authored for the layout check: this widget is meant to lie over its siblings (a label on a
    // bar, popups shown one at a time).
    bool mayOverlap = false;
    // The same for every child: a layer of popups shown one at a time.
    bool childrenMayOverlap = false;

    // The rectangle in reference pixels of the root canvas (origin bottom left).
    Rect rect() const;
    Vec2 size() const;
    // Places the pivot on a screen point (reference pixels), e.g. a world point projected by the
    // camera.
    void SetScreenPosition(Vec2 screenPoint);

    RectTransform* parentRect() const;
};

// The root of a widget tree; its rectangle is the reference resolution the layout is made for.
class Canvas : public Behaviour {
public:
    static constexpr float FIT_INSIDE = -1;

    Vec2 referenceResolution{1920, 1080};
    int sortingOrder = 0;
    // 0: the reference width fills the screen's width, 1: the reference height its height, in
    // between a blend of the two. FIT_INSIDE: whichever keeps the whole reference on the screen.
    float matchWidthOrHeight = FIT_INSIDE;

    // The size widgets are laid out in: the reference, shrunk by the screen's interface scale.
    Vec2 layoutResolution() const;

    // Screen pixels per reference pixel on a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
