/*
 * Converts between world units and pixels for an orthographic view and finds the camera to use.
 * The half width is the half height times the aspect, so a wider window shows more at the sides
 * and the same height. Cameras join a per-world list in OnEnable and leave it in OnDisable, and
 * main searches that list.
 */
#include "engine/Camera.h"

#include <vector>

#include "engine/World.h"

namespace engine {

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 c = transform().position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    float sx = (world.x - c.x) / halfW * (pixelWidth * 0.5f) + pixelWidth * 0.5f;
    // With size 5, 1080 pixels and the camera at height 0, a point at 2.5 lies half way up the
    // upper half: 0.5 * 540 + 540 = 810.
    float sy = (world.y - c.y) / halfH * (pixelHeight * 0.5f) + pixelHeight * 0.5f;
    return {sx, sy, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 c = transform().position();
    float halfH = orthographicSize;
    float halfW = orthographicSize * aspect();
    float wx = (screen.x - pixelWidth * 0.5f) / (pixelWidth * 0.5f) * halfW + c.x;
    float wy = (screen.y - pixelHeight * 0.5f) / (pixelHeight * 0.5f) * halfH + c.y;
    // Adding the camera's z undoes the subtraction in WorldToScreenPoint; a screen z of 0 gives
    // the camera's own depth.
    return {wx, wy, screen.z + c.z};
}

void Camera::VisibleBounds(Vec2& min, Vec2& max) const {
    Vec3 c = transform().position();
    float halfW = orthographicSize * aspect();
    min = {c.x - halfW, c.y - orthographicSize};
    max = {c.x + halfW, c.y + orthographicSize};
}

namespace {
// The enabled cameras of one world, in the order they were enabled.
struct CameraList : WorldSystem {
    explicit CameraList(World&) {}
    std::vector<Camera*> cameras;
};
}  // namespace

void Camera::OnEnable() {
    world().System<CameraList>().cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(world().System<CameraList>().cameras, this);
}

Camera* Camera::main() {
    CameraList* list = World::Current().FindSystem<CameraList>();
    if (!list) return nullptr;
    Camera* first = nullptr;
    for (Camera* cam : list->cameras) {
        if (cam->IsDestroyed()) continue;
        if (cam->CompareTag("MainCamera")) return cam;
        // The search goes on after this, because a tagged camera later in the list still wins.
        if (!first) first = cam;
    }
    return first;
}

}  // namespace engine
