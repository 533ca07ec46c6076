#pragma once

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
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) { localRotationZ_ = degrees; }

    // Inline: most objects are roots, and the trigger layer and the figures read these for every
    // object on every step.
    Vec3 position() const {
        if (!parent_) return localPosition_;
        // A child of an unrotated root (a monster's range area): TransformPoint's sums, unrolled.
        if (!parent_->parent_ && parent_->localRotationZ_ == 0)
            return parent_->localPosition_ + Vec3::Scale(localPosition_, parent_->localScale_);
        return parent_->TransformPoint(localPosition_);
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

    GameObject* owner_;
    // The parent object's transform, kept by GameObject as it re-parents.
    Transform* parent_ = nullptr;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotationZ_ = 0;
};

}  // namespace engine
