/*
 * Answers a component's shorthand queries by asking its owner, which is null until the component
 * is attached.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::tag() const {
    return owner_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return owner_->CompareTag(t);
}

}  // namespace engine
