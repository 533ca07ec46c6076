#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An axis-aligned box trigger area of `size` (full width and height) centred on the offset.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    Vec2 size{1, 1};

    // World half extents.
    Vec2 worldHalfSize() const;
};

}  // namespace engine
