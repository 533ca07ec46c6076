#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// An orthographic side-view camera. Screen points are in pixels with the origin at the bottom
// left; z carries the distance in front of the camera.
class Camera : public Behaviour {
public:
    float orthographicSize = 5;  // half the visible height in world units
    int pixelWidth = 1920;
    int pixelHeight = 1080;

    float aspect() const {
        return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f;
    }
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // World-space rectangle that the camera shows: min and max corners.
    void VisibleBounds(Vec2& min, Vec2& max) const;

    // The camera tagged "MainCamera" in the current world, else the first enabled camera, else
    // null. Cameras keep a per-world list while enabled, so this is cheap enough to call per
    // widget per frame.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
