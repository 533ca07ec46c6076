/*
 * Scales the radius by the larger absolute axis: 0.5 at (2, -3) gives 1.5.
 */
#include "engine/physics/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {

float CircleCollider::worldRadius() const {
    Vec3 s = transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

}  // namespace engine
