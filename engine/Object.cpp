#include "engine/Object.h"

namespace engine {

namespace {
thread_local std::uint64_t nextInstanceId = 1;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>()), instanceId_(nextInstanceId++) {}

Object::~Object() {
    handle_->alive = false;
}

}  // namespace engine
