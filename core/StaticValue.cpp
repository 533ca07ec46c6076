/*
 * Chooses the update server's base address, reading the environment afresh at each call.
 */
#include "core/StaticValue.h"

#include <cstdlib>

namespace Quarlow::TowerDefense {

std::string STATIC_VALUE::WEB_HOMEPAGE_ADDRESS() {
    const char* configured = std::getenv("BRINDLE_UPDATE_BASE");
    // The override is returned unchanged, so it must bring its own trailing slash.
    if (configured && *configured) return configured;
    return std::string(DEFAULT_UPDATE_BASE);
}

}  // namespace Quarlow::TowerDefense
