#include "engine/render/MotionHistory.h"

#include "engine/GameObject.h"

namespace engine {

void MotionHistory::Watch(const std::vector<GameObject*>& objects) {
    cursor_ = 0;
    // Most frames draw the same objects as the last one: the record stands as it is.
    if (objects.size() == entries_.size()) {
        bool same = true;
        for (std::size_t i = 0; i < objects.size() && same; ++i)
            same = entries_[i].object.Get() == objects[i];
        if (same) return;
    }
    std::vector<Entry> next;
    next.reserve(objects.size());
    std::unordered_map<const GameObject*, std::size_t> nextIndex;
    nextIndex.reserve(objects.size());
    for (GameObject* o : objects) {
        if (!o || nextIndex.count(o)) continue;
        const Entry* old = Find(*o);
        if (old) {
            next.push_back(*old);
        } else {
            Entry e;
            e.object = o;
            e.previous = e.current = o->transform().position();
            e.step = world_.clock().fixedStepCount;
            next.push_back(e);
        }
        nextIndex.emplace(o, next.size() - 1);
    }
    entries_.swap(next);
    index_.swap(nextIndex);
}

void MotionHistory::AfterPhysicsStep() {
    const std::uint64_t step = world_.clock().fixedStepCount;
    for (Entry& e : entries_) {
        GameObject* o = e.object.Get();
        if (!o) continue;
        const Vec3 now = o->transform().position();
        // A gap in the record (the object was off) starts it again rather than sweeping across.
        const bool consecutive = e.step + 1 == step;
        e.previous = consecutive ? e.current : now;
        e.current = now;
        e.moving = consecutive && Vec3::Distance(e.previous, e.current) <= JUMP_DISTANCE;
        e.step = step;
    }
}

const MotionHistory::Entry* MotionHistory::Find(const GameObject& object) const {
    // Objects are asked for in the order they were watched: try the one after the last found
    // before hashing.
    if (cursor_ < entries_.size() && entries_[cursor_].object.Get() == &object)
        return &entries_[cursor_++];
    auto it = index_.find(&object);
    if (it == index_.end()) return nullptr;
    const Entry& e = entries_[it->second];
    if (e.object.Get() != &object) return nullptr;
    cursor_ = it->second + 1;
    return &e;
}

Vec3 MotionHistory::DrawPosition(const GameObject& object, float alpha) const {
    const Vec3 now = object.transform().position();
    const Entry* e = Find(object);
    if (!e || !e->moving || e->step != world_.clock().fixedStepCount) return now;
    if (alpha < 0) alpha = 0;
    if (alpha > 1) alpha = 1;
    return now - (e->current - e->previous) * (1 - alpha);
}

Vec3 MotionHistory::Velocity(const GameObject& object) const {
    const Entry* e = Find(object);
    if (!e || !e->moving) return {};
    return (e->current - e->previous) / Clock::FIXED_DELTA_TIME;
}

}  // namespace engine
