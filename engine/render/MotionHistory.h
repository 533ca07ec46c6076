#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/World.h"

namespace engine {

class GameObject;

// The world positions of a chosen set of objects at the last two physics steps, so that a front
// end can draw them between steps (smooth at any frame rate) and knows which way they fly. Only a
// front end that draws makes this system; a headless game never pays for it.
class MotionHistory : public WorldSystem {
public:
    // A move longer than this in one step is a jump (a pooled object placed anew), not motion.
    static constexpr float JUMP_DISTANCE = 3;

    explicit MotionHistory(World& world) : world_(world) {}

    // The objects to follow from now on (those drawn last frame); others are forgotten.
    void Watch(const std::vector<GameObject*>& objects);
    void AfterPhysicsStep() override;

    // Where to draw `object` `alpha` of a step after the last one: its position now, moved back
    // by the part of the last step's motion not yet due. Motion made after the last step (a
    // tween in this frame's Update) shows in full.
    Vec3 DrawPosition(const GameObject& object, float alpha) const;
    // World units per second over the last step; zero when not followed or after a jump.
    Vec3 Velocity(const GameObject& object) const;
    std::size_t watchedCount() const { return entries_.size(); }

private:
    struct Entry {
        WeakRef<GameObject> object;
        Vec3 previous{};
        Vec3 current{};
        std::uint64_t step = 0;  // fixed step of `current`
        bool moving = false;     // previous and current come from consecutive steps
    };
    // An open-addressing table from object to entry, rebuilt in place when the watched set
    // changes (every frame while monsters come and go), so that a rebuild allocates nothing.
    struct Slot {
        const GameObject* object = nullptr;
        std::size_t entry = 0;
    };
    const Entry* Find(const GameObject& object) const;
    // The slot holding `object`, or the free one where it would go.
    static std::size_t Probe(const std::vector<Slot>& table, const GameObject* object);
    static void Reset(std::vector<Slot>& table, std::size_t count);

    World& world_;
    std::vector<Entry> entries_, nextEntries_;
    std::vector<Slot> index_, nextIndex_;
    mutable std::size_t cursor_ = 0;  // the entry after the one Find found last
};

}  // namespace engine
