#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Component;
class GameObject;

// Shared liveness flag of one object; weak references hold it and read the object as absent once
// the object is destroyed, even while its memory still waits for the end of the frame.
struct ObjectHandle {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True from the moment Destroy was called on this object (or on an owner of it).
    bool IsDestroyed() const { return !handle_->alive; }
    // Creation order within the thread's game; stable ordering key for deterministic iteration.
    std::uint64_t InstanceId() const { return instanceId_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

private:
    friend class GameObject;
    friend void Destroy(Component*);
    void MarkDestroyed() { handle_->alive = false; }

    std::shared_ptr<ObjectHandle> handle_;
    std::uint64_t instanceId_;
};

}  // namespace engine
