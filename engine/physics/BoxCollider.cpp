/*
 * Halves the scaled size without its sign: size 4 at scale -3 gives 6.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/GameObject.h"

namespace engine {

Vec2 BoxCollider::worldHalfSize() const {
    Vec3 s = transform().lossyScale();
    return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

}  // namespace engine
