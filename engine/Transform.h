#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position, z rotation (degrees) and scale of an object, relative to its parent. Side-view 2D: the
// rotation is about the view axis only.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++changes_;
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        NotePlain();
        ++changes_;
    }
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) {
        localRotationZ_ = degrees;
        NotePlain();
        ++changes_;
    }

    // Roots return their local value at once. Below a root the world position is kept once worked
    // out (the trigger layer, the fighters and the figures read it for every object on every
    // step, and a monster sits three levels down), and worked out again when the object or one of
    // its parents changed since. The check reads only the parents' change counts: a move never
    // touches the children.
    Vec3 position() const {
        if (!parent_) return localPosition_;
        return KeptPosition();
    }
    void SetPosition(Vec3 world);
    float rotationZ() const;
    void SetRotationZ(float degrees);
    Vec3 lossyScale() const {
        return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
    }
    // Unit vector of the local x axis in world space.
    Vec3 right() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Re-parents the owning object (ownership moves with it). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    int childCount() const;
    Transform* GetChild(int index) const;
    // Depth-first search of the descendants by object name.
    Transform* Find(const std::string& name) const;

private:
    friend class GameObject;

    // The sum of the change counts of this transform and its parents. Every change of local
    // values adds one to the count of the transform changed, and a re-parent adds more than the
    // old parents' sum (see GameObject::Reparent), so the sum of any chain only ever grows: a
    // kept value whose sum still matches was worked out from these very local values.
    std::uint64_t ChainChanges() const {
        std::uint64_t sum = changes_;
        for (const Transform* t = parent_; t; t = t->parent_) sum += t->changes_;
        return sum;
    }
    Vec3 KeptPosition() const;
    void NotePlain() {
        plain_ =
            localRotationZ_ == 0 && localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1;
    }

    GameObject* owner_;
    // The parent object's transform, kept by GameObject as it re-parents.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{};
    float localRotationZ_ = 0;
    // Unrotated and unscaled, as nearly every level of a chain is: placing through it is a sum,
    // exactly what the full rotation and scaling would give.
    bool plain_ = true;
    std::uint64_t changes_ = 0;
    // ChainChanges() when worldPosition_ was worked out; none matches at first.
    mutable std::uint64_t keptAt_ = ~std::uint64_t{0};
    mutable Vec3 worldPosition_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
