#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class RectTransform;

// Listeners of a widget event; a listener may add or remove listeners while it runs.
template <class... Args>
class UiEvent {
public:
    int AddListener(std::function<void(Args...)> fn) {
        listeners_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](auto& l) { return l.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) {
        auto copy = listeners_;
        for (auto& [id, fn] : copy) fn(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> listeners_;
    int nextId_ = 1;
};

enum class TextAlignment { Left, Center, Right };

class Text : public Behaviour {
public:
    std::string text;
    float fontSize = 32;
    Color color{1, 1, 1, 1};
    TextAlignment alignment = TextAlignment::Center;
};

enum class ImageFill { Simple, Horizontal, Vertical, Radial };

class Image : public Behaviour {
public:
    std::string sprite;  // sprite name; the front end looks it up
    Color color{1, 1, 1, 1};
    ImageFill fillMethod = ImageFill::Simple;
    float fillAmount = 1;  // 0..1, for filled images
    bool raycastTarget = true;

    void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

class Button : public Behaviour {
public:
    bool interactable = true;
    UiEvent<> onClick;

    // A click from the player (or a test): runs the listeners when the button can be pressed.
    bool Press();
    bool CanPress() const { return interactable && isActiveAndEnabled(); }
};

// A slider between minValue and maxValue; the settings' two-position switches are sliders with
// whole numbers from 0 to 1.
class Slider : public Behaviour {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); listeners hear only real changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

private:
    float Clamp(float v) const;
    float value_ = 0;
};

// A scrolling list: `content` holds the rows; the normalized position is 1 at the top (or left).
class ScrollList : public Behaviour {
public:
    bool vertical = true;
    RectTransform* content = nullptr;
    float normalizedPosition = 1;
};

enum class LayoutAxis { Horizontal, Vertical };
enum class LayoutAlign { Start, Center };

// Arranges the active child widgets in a row or a column, first child at the start. Centred, they
// stand as one block in the middle of the group (after `paddingStart`), so a row whose button is
// hidden closes up around its middle rather than towards its start.
class LayoutGroup : public Behaviour {
public:
    LayoutAxis axis = LayoutAxis::Horizontal;
    LayoutAlign align = LayoutAlign::Start;
    float spacing = 0;
    float paddingStart = 0;

    void Arrange();
    // Arranges again only when something it reads or writes has changed since it last did: a
    // child added, removed, shown or hidden, a size, the spacing, or a placement moved by others.
    void LateUpdate() override;

private:
    // What Arrange read of one child and what it wrote there.
    struct Placed {
        std::shared_ptr<ObjectHandle> child;  // held, so that a later child cannot share it
        std::uint32_t changes;
        bool active;
        RectTransform* rect;
        Vec2 size;
        Vec2 position;
    };
    bool Unchanged() const;
    float OwnLength() const;

    std::vector<Placed> placed_;
    bool arranged_ = false;
    LayoutAxis placedAxis_ = LayoutAxis::Horizontal;
    LayoutAlign placedAlign_ = LayoutAlign::Start;
    float placedLength_ = 0;  // the group's own length along its axis, when centred
    float placedSpacing_ = 0;
    float placedPadding_ = 0;
};

// Finds widgets in the current world: how tests and headless play press buttons by name.
class UiQuery {
public:
    static Button* FindButton(const std::string& objectName);
    // Presses the first active, interactable button with this object name; false if none.
    static bool PressButton(const std::string& objectName);
    // The top-most pressable button whose rectangle holds the point (reference pixels).
    static Button* ButtonAt(Vec2 point);
};

}  // namespace engine
