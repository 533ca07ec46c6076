/*
 * Ties an area's enabled state to its registration with TriggerWorld and computes its world centre
 * and bounds. TriggerWorld sets triggers_ on accepting the area and clears it on leaving, so a
 * null there means unregistered.
 */
#include "engine/physics/Collider.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/TriggerWorld.h"

namespace engine {

// Sends no exits, as the derived collider is already gone by now.
Collider::~Collider() {
    // Normally OnDisable has already left; this covers a world torn down in an unusual order.
    if (triggers_) triggers_->Unregister(*this, false);
}

void Collider::OnEnable() {
    world().System<TriggerWorld>().Register(*this);
}

void Collider::OnDisable() {
    // Null when Register refused the area because no tag bucket was left.
    if (triggers_) triggers_->Unregister(*this, true);
}

bool Collider::CaresAbout(std::string_view tag) const {
    for (const std::string& t : interestTags)
        if (t == ANY_TAG || t == tag) return true;
    return false;
}

Vec2 Collider::worldCenter() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    return {p.x + offset.x * s.x, p.y + offset.y * s.y};
}

Aabb Collider::bounds() const {
    Vec2 c = worldCenter();
    Vec2 half;
    // The casts rely on each subclass passing its own shape to the constructor.
    if (shape_ == ColliderShape::Box) {
        half = static_cast<const BoxCollider*>(this)->worldHalfSize();
    } else {
        float r = static_cast<const CircleCollider*>(this)->worldRadius();
        half = {r, r};
    }
    return {c - half, c + half};
}

void Collider::RefreshInterests() {
    if (triggers_) triggers_->RefreshInterests(*this);
}

}  // namespace engine
