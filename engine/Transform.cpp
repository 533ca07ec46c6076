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
    // Up the parents, one placement each, in a loop rather than a call per level.
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ +
            (t->plain_ ? p : Rotate(Vec3::Scale(p, t->localScale_), t->localRotationZ_));
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Down from the root: the chain is gathered first (a walking monster's SetPosition goes
    // through three parents on every step), and only a chain deeper than any the game builds
    // takes the call per level.
    constexpr int MAX_LOOP_DEPTH = 16;
    const Transform* chain[MAX_LOOP_DEPTH];
    int depth = 0;
    const Transform* t = this;
    for (; t && depth < MAX_LOOP_DEPTH; t = t->parent_) chain[depth++] = t;
    Vec3 p = t ? t->InverseTransformPoint(world) : world;
    while (depth > 0) {
        const Transform& level = *chain[--depth];
        if (level.plain_) {
            p = p - level.localPosition_;
            continue;
        }
        p = Rotate(p - level.localPosition_, -level.localRotationZ_);
        const Vec3 s = level.localScale_;
        // x / 1 is x: the usual unscaled level skips the divisions.
        if (s.x == 1 && s.y == 1 && s.z == 1) continue;
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        p = {safeDiv(p.x, s.x), safeDiv(p.y, s.y), safeDiv(p.z, s.z)};
    }
    return p;
}

Vec3 Transform::KeptPosition() const {
    const std::uint64_t now = ChainChanges();
    if (now == keptAt_) return worldPosition_;
    // A child of an unrotated root (a monster's range area): TransformPoint's sums, unrolled.
    if (!parent_->parent_ && parent_->localRotationZ_ == 0)
        worldPosition_ =
            parent_->localPosition_ + Vec3::Scale(localPosition_, parent_->localScale_);
    else
        worldPosition_ = parent_->TransformPoint(localPosition_);
    keptAt_ = now;
    return worldPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* t = parent();
    SetLocalPosition(t ? t->InverseTransformPoint(world) : world);
}

float Transform::rotationZ() const {
    const Transform* t = parent();
    return localRotationZ_ + (t ? t->rotationZ() : 0.0f);
}

void Transform::SetRotationZ(float degrees) {
    const Transform* t = parent();
    SetLocalRotationZ(degrees - (t ? t->rotationZ() : 0.0f));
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
        SetLocalScale({safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)});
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
