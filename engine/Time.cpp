/*
 * Reads the current world's clock afresh on each call. Inside a physics step deltaTime() and
 * time() switch to the step's values, while the unscaled readings stay those of the frame.
 */
#include "engine/Time.h"

#include "engine/World.h"

namespace engine {

float Time::timeScale() {
    return World::Current().clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    World::Current().clock().timeScale = scale < 0 ? 0 : scale;
}
float Time::deltaTime() {
    const Clock& c = World::Current().clock();
    return c.inFixedStep ? Clock::FIXED_DELTA_TIME : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Current().clock().unscaledDeltaTime;
}
double Time::time() {
    const Clock& c = World::Current().clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::unscaledTime() {
    return World::Current().clock().unscaledTime;
}
std::uint64_t Time::frameCount() {
    return World::Current().clock().frameCount;
}
float Time::interpolationAlpha() {
    // With 0.005 s left over from steps of 0.02 s this is 0.25; it stays below 1 only while less
    // than a whole step is waiting.
    return static_cast<float>(World::Current().clock().accumulator / Clock::FIXED_DELTA_TIME);
}

}  // namespace engine
