#pragma once

#include <cstdint>

namespace engine {

// The clock of the current thread's game.
struct Clock {
    static constexpr float FIXED_DELTA_TIME = 0.02f;
    // A slow frame runs at most this many physics steps; the rest of its time is dropped so that
    // the game slows down instead of spiralling.
    static constexpr int MAX_STEPS_PER_FRAME = 8;

    float timeScale = 1;
    double time = 0;          // scaled seconds since the game began
    double unscaledTime = 0;  // real seconds since the game began
    double fixedTime = 0;     // scaled time of the last physics step
    float deltaTime = 0;      // scaled time of the current frame
    float unscaledDeltaTime = 0;
    double accumulator = 0;  // scaled time not yet consumed by physics steps
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float timeScale();
    // Negative values are taken as 0.
    static void SetTimeScale(float scale);
    // Scaled frame time; inside a physics step it is the step length.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return Clock::FIXED_DELTA_TIME; }
    static double time();
    static double unscaledTime();
    static std::uint64_t frameCount();
    // Fraction of a physics step accumulated since the last one, for drawing in between.
    static float interpolationAlpha();
};

}  // namespace engine
