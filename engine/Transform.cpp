#include "engine/Transform.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/GameObject.h"

namespace engine {

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + Rotate(Vec3::Scale(local, localScale_), localRotationZ_);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* t = parent();
    Vec3 p = t ? t->InverseTransformPoint(world) : world;
    p = Rotate(p - localPosition_, -localRotationZ_);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::SetPosition(Vec3 world) {
    const Transform* t = parent();
    localPosition_ = t ? t->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const {
    const Transform* t = parent();
    return localRotationZ_ + (t ? t->rotationZ() : 0.0f);
}

void Transform::SetRotationZ(float degrees) {
    const Transform* t = parent();
    localRotationZ_ = degrees - (t ? t->rotationZ() : 0.0f);
}

Vec3 Transform::right() const {
    return Rotate({1, 0, 0}, rotationZ());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Vec3 pos = position();
    float rot = rotationZ();
    Vec3 scale = lossyScale();
    owner_->Reparent(newParent ? newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotationZ(rot);
        const Transform* t = parent();
        Vec3 ps = t ? t->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& c = owner_->children();
    if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
    return &c[index]->transform();
}

Transform* Transform::Find(const std::string& name) const {
    for (const auto& child : owner_->children()) {
        if (child->name() == name) return &child->transform();
        if (Transform* t = child->transform().Find(name)) return t;
    }
    return nullptr;
}

}  // namespace engine
