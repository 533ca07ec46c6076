#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class Component;
class GameObject;

// Shared liveness flag of one object; weak references hold it and read the object as absent once
// the object is destroyed, even while its memory still waits for the end of the frame.
struct ObjectHandle {
    bool alive = true;
    // How many registry entries hold this handle to skip the object once it is gone. Such an
    // entry, once its object has died, counts in DeadWatched() until its registry lets it go, so
    // that a registry can tell cheaply whether any such entry exists at all.
    std::uint32_t watchers = 0;

    static std::atomic<std::int64_t>& DeadWatched();
    // Grows by one at every death of a watched handle, so a registry that found none of its
    // entries dead knows when to look again.
    static std::atomic<std::uint64_t>& WatchedDeaths();
    void Die() {
        if (!alive) return;
        alive = false;
        if (watchers) {
            DeadWatched().fetch_add(watchers, std::memory_order_relaxed);
            WatchedDeaths().fetch_add(1, std::memory_order_relaxed);
        }
    }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment Destroy was called on this object (or on an owner of it).
    bool IsDestroyed() const { return destroyed_; }
    // Creation order within the thread's game; stable ordering key for deterministic iteration.
    std::uint64_t InstanceId() const { return instanceId_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

private:
    friend class GameObject;
    friend void Destroy(Component*);
    void MarkDestroyed() {
        destroyed_ = true;
        handle_->Die();
    }

    std::shared_ptr<ObjectHandle> handle_;
    std::uint64_t instanceId_;
    // The handle's flag, kept here too: the frame loops ask every object whether it is destroyed,
    // and the handle is one more line to fetch per object.
    bool destroyed_ = false;
};

}  // namespace engine
