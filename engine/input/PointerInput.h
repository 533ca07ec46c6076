#pragma once

#include <map>
#include <vector>

#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace engine {

class Behaviour;
class Button;
class GameObject;
class ScrollList;
class Slider;

// The mouse on the widget layer, in reference pixels: a press hits the top-most widget that takes
// rays (an image, or a button, slider or scroll list) and goes to the closest of those up its
// parents, so a popup's backdrop shields what lies under it. Buttons fire on release over the
// same button; sliders follow a drag; scroll lists follow a drag or the wheel.
class PointerInput {
public:
    // A press that travels this far (reference pixels) inside a scroll list drags the list.
    static constexpr float DRAG_START = 12;
    // Reference pixels a list moves per wheel notch.
    static constexpr float WHEEL_STEP = 60;

    // `widgets`: the widgets drawn last frame, the top-most last.
    void MouseDown(const std::vector<GameObject*>& widgets, Vec2 point);
    void MouseMove(Vec2 point);
    // The button clicked, if any (already pressed).
    Button* MouseUp(const std::vector<GameObject*>& widgets, Vec2 point);
    // True when a scroll list under the point moved.
    bool Wheel(const std::vector<GameObject*>& widgets, Vec2 point, float notches);
    // What a press at `point` would reach: a button, slider or scroll list, or null.
    static Behaviour* Target(const std::vector<GameObject*>& widgets, Vec2 point);

    // Moves a list's content to its normalized position (1: the top, or the left).
    void Scroll(ScrollList& list, float normalizedPosition);

private:
    static GameObject* TopHit(const std::vector<GameObject*>& widgets, Vec2 point);
    static Behaviour* Handler(GameObject* hit);
    void DragSlider(Slider& slider, Vec2 point);
    void DragList(Vec2 point);

    WeakRef<Button> pressed_;
    WeakRef<Slider> slider_;
    WeakRef<ScrollList> list_;
    Vec2 downAt_{};
    Vec2 last_{};
    bool dragging_ = false;
    std::map<const ScrollList*, Vec2> contentHome_;
};

}  // namespace engine
