/*
 * Drives a world by calling Frame with the same fixed time step over and over, counting frames or
 * adding up frame time instead of reading a clock.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cmath>

#include "engine/World.h"

namespace engine {

void HeadlessBackend::RunFrames(int count) {
    for (int i = 0; i < count; ++i) world_.Frame(frameTime_);
}

void HeadlessBackend::RunFor(float seconds) {
    if (frameTime_ <= 0) return;
    // The small tolerance keeps rounding noise from adding a frame: 60.00001 gives 60, not 61.
    int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4));
    RunFrames(frames);
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    double elapsed = 0;
    while (elapsed < maxSeconds) {
        world_.Frame(frameTime_);
        elapsed += frameTime_;
        if (done()) return true;
    }
    return false;
}

}  // namespace engine
