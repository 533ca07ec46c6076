#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class TriggerWorld;

enum class ColliderShape { Box, Circle };

// Axis-aligned world-space bounds.
struct Aabb {
    Vec2 min;
    Vec2 max;
};

// A trigger area on its object. It takes part in the trigger world while it is enabled and its
// object is active; leaving (disable, deactivation of the object or a parent, destruction) sends
// the exits of every pair it was in, to both sides.
//
// World shape: the object's world position plus `offset` scaled by the object's lossy scale (its
// sign included, so a mirrored object mirrors its areas); sizes use the absolute scale. Rotation is
// ignored: areas stay axis aligned.
//
// `interestTags` names the object tags this area wants to meet. The default {"*"} (ANY_TAG) means
// every tag, untagged included; an empty list means none, and the area is then found only by areas
// that care about its own object's tag. A pair forms when at least one side cares about the other's
// tag. The list is read at the first physics step after the collider is enabled; call
// RefreshInterests() after changing it on an enabled collider.
class Collider : public Behaviour {
public:
    static constexpr const char* ANY_TAG = "*";

    Vec2 offset{};
    std::vector<std::string> interestTags{ANY_TAG};

    ~Collider() override;

    ColliderShape shape() const { return shape_; }
    bool CaresAbout(std::string_view tag) const;
    // Current world bounds, computed from the transform now.
    Aabb bounds() const;
    Vec2 worldCenter() const;
    void RefreshInterests();
    // True while registered with the trigger world.
    bool isTriggerActive() const { return triggers_ != nullptr; }

    void OnEnable() final;
    void OnDisable() final;
    // An area does not react to its own notices; the other behaviours of its object do. Sealing
    // these lets the trigger world skip colliders when it delivers notices.
    void OnTriggerEnter(Collider& /*other*/) final {}
    void OnTriggerStay(Collider& /*other*/) final {}
    void OnTriggerExit(Collider& /*other*/) final {}

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

private:
    friend class TriggerWorld;
    static constexpr std::uint32_t NO_PROXY = 0xFFFFFFFFu;

    ColliderShape shape_;
    TriggerWorld* triggers_ = nullptr;
    std::uint32_t proxy_ = NO_PROXY;
    // Changes on every registration, so a notice queued for an earlier stay of the area is known.
    std::uint32_t serial_ = 0;
};

}  // namespace engine
