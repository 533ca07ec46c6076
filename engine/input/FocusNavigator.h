#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace engine {

class Button;
class GameObject;
class World;

enum class NavDirection { Up, Down, Left, Right };

// Keys and a controller on the widget layer: one button holds the focus, arrows move it to the
// nearest reachable button that way, Choose presses it, Back presses the close button of what is
// on top. Only buttons a click could reach take the focus, so a popup's backdrop keeps it inside
// the popup. Widgets come in drawing order, the top-most last, as the renderer hands them over.
class FocusNavigator {
public:
    // Active objects with a rectangle, by their canvas' sorting order, then in tree order: what
    // the renderer draws, for a run without one.
    static std::vector<GameObject*> WidgetsInDrawOrder(World& world);
    // The pressable buttons a click reaches, each with the point of it that a click reaches.
    struct Reach {
        Button* button;
        Vec2 point;
    };
    static std::vector<Reach> Reachable(const std::vector<GameObject*>& widgets);

    // Moves the focus; without a reachable focus it goes to the first button (top row, leftmost)
    // instead. Returns the focused button, null when nothing can take it.
    Button* Move(const std::vector<GameObject*>& widgets, NavDirection direction);
    // Presses the focused button and returns it; without a reachable focus the first button only
    // takes the focus (a press the player did not aim is worse than a second press).
    Button* Choose(const std::vector<GameObject*>& widgets);
    // Presses the top-most reachable button that closes or goes back; null when there is none.
    static Button* Back(const std::vector<GameObject*>& widgets);

    // The focused button while it is still reachable, else null.
    Button* Focused(const std::vector<GameObject*>& widgets) const;
    // While the highlight shows, a focus that went out of reach (under a popup that opened, on a
    // page that closed) moves to the first button; the focused button or null.
    Button* Follow(const std::vector<GameObject*>& widgets);
    // The highlight shows once keys or a controller moved the focus; the mouse hides it.
    bool shown() const { return shown_; }
    void Hide() { shown_ = false; }

private:
    Button* Ensure(const std::vector<Reach>& reach);

    WeakRef<Button> focused_;
    bool shown_ = false;
};

}  // namespace engine
