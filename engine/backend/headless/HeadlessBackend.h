#pragma once

#include <functional>

namespace engine {

class World;

// Runs a world's frames at a fixed frame time as fast as the machine allows. The same code runs
// under the window; only the source of frames differs.
class HeadlessBackend {
public:
    explicit HeadlessBackend(World& world, float frameTime = 1.0f / 60.0f)
        : world_(world), frameTime_(frameTime) {}

    float frameTime() const { return frameTime_; }
    void RunFrames(int count);
    // Runs whole frames until at least `seconds` of real (unscaled) frame time have passed.
    void RunFor(float seconds);
    // Runs frames until `done` returns true (checked after every frame) or `maxSeconds` of real
    // frame time have passed; true when `done` was reached.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);

private:
    World& world_;
    float frameTime_;
};

}  // namespace engine
