#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A circle trigger area centred on the offset. A non-uniform scale uses its larger axis.
class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(ColliderShape::Circle) {}

    float radius = 0.5f;

    float worldRadius() const;
};

}  // namespace engine
