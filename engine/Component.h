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

}  // namespace engine
