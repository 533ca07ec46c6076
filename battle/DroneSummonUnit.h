#pragma once

#include "battle/SummonUnit.h"
#include "engine/Math.h"

namespace engine {
class Transform;
}

namespace Quarlow::TowerDefense {

// A flying shooter: hovers about its place and shoots like any shooting unit. It is not
// targetable, so monsters and group points pay it no heed.
class DroneSummonUnit : public SummonUnit {
public:
    // Largest hover offset along each axis.
    static constexpr float HOVER_RANGE = 0.5f;
    static constexpr float HOVER_SECONDS = 1;

    // The hover offset it is moving to.
    engine::Vec2 floatingPoint;
    // Its picture, moved about by the hover.
    engine::Transform* droneSkeleton = nullptr;

    void Start() override;

private:
    void Hover();
};

}  // namespace Quarlow::TowerDefense
