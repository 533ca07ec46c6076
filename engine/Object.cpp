/*
 * Numbers each object from a counter of its own thread and ends its handle in the destructor,
 * which changes nothing if the object was marked destroyed before.
 */
#include "engine/Object.h"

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

Object::Object() : handle_(std::make_shared<ObjectHandle>()), instanceId_(nextInstanceId++) {}

Object::~Object() {
    handle_->Die();
}

}  // namespace engine
