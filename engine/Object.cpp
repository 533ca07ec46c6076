#include "engine/Object.h"

#include "engine/Packed.h"

namespace engine {

namespace {
thread_local std::uint64_t nextInstanceId = 1;
}

std::atomic<std::int64_t>& ObjectHandle::DeadWatched() {
    static std::atomic<std::int64_t> count{0};
    return count;
}

std::atomic<std::uint64_t>& ObjectHandle::WatchedDeaths() {
    static std::atomic<std::uint64_t> count{0};
    return count;
}

// The loops that skip destroyed objects read every object's handle, in the order the objects were
// made: the handles lie in that order too.
Object::Object()
    : handle_(
          std::allocate_shared<ObjectHandle>(PackedAllocator<ObjectHandle, packed_kind::HANDLE>{})),
      instanceId_(nextInstanceId++) {}

Object::~Object() {
    handle_->Die();
}

}  // namespace engine
