#pragma once

#include <string>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// Anything attached to a game object. Behaviours (with lifecycle calls) derive from it.
class Component : public Object {
public:
    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// A narrow view of a component that a lower layer declares and a higher one implements, so that
// game logic can hold (and templates can name) a widget without knowing its class. Only components
// implement it: references to it are resolved and kept alive like references to the component.
class ComponentInterface {
public:
    virtual ~ComponentInterface() = default;
};

}  // namespace engine
