#include "engine/render/MotionHistory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/GameObject.h"

namespace engine {

std::size_t MotionHistory::Probe(const std::vector<Slot>& table, const GameObject* object) {
    const std::size_t mask = table.size() - 1;
    const auto bits = reinterpret_cast<std::uintptr_t>(object);
    std::size_t i = static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (table[i].object && table[i].object != object) i = (i + 1) & mask;
    return i;
}

void MotionHistory::Reset(std::vector<Slot>& table, std::size_t count) {
    // At most half full, so probes stay short.
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (table.size() < size) table.resize(size);
    std::fill(table.begin(), table.end(), Slot{});
}

void MotionHistory::Watch(const std::vector<GameObject*>& objects) {
    cursor_ = 0;
    // Most frames draw the same objects as the last one: the record stands as it is.
    if (objects.size() == entries_.size()) {
        bool same = true;
        for (std::size_t i = 0; i < objects.size() && same; ++i)
            same = entries_[i].object.Get() == objects[i];
        if (same) return;
    }
    std::vector<Entry>& next = nextEntries_;
    next.clear();
    next.reserve(objects.size());
    Reset(nextIndex_, objects.size());
    for (GameObject* o : objects) {
        if (!o) continue;
        const std::size_t slot = Probe(nextIndex_, o);
        if (nextIndex_[slot].object) continue;  // listed twice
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
        nextIndex_[slot] = {o, next.size() - 1};
    }
    entries_.swap(next);
    index_.swap(nextIndex_);
    cursor_ = 0;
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
    // The one found last (asked again for its velocity after its position).
    if (cursor_ > 0 && cursor_ <= entries_.size() && entries_[cursor_ - 1].object.Get() == &object)
        return &entries_[cursor_ - 1];
    if (index_.empty()) return nullptr;
    const Slot& slot = index_[Probe(index_, &object)];
    if (!slot.object) return nullptr;
    const Entry& e = entries_[slot.entry];
    if (e.object.Get() != &object) return nullptr;
    cursor_ = slot.entry + 1;
    return &e;
    return nullptr;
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
