#pragma once

#include <vector>

namespace engine {

// The device's vibration motor.
class Haptics {
public:
    virtual ~Haptics() = default;

    virtual bool HasVibrator() const = 0;
    virtual bool IsMobile() const = 0;
    virtual void Vibrate(long milliseconds) = 0;
    // Alternating wait and vibrate durations in milliseconds; `repeat` is the index to repeat
    // from, or -1 for once.
    virtual void VibratePattern(const std::vector<long>& pattern, int repeat) = 0;
    // The platform's own short buzz.
    virtual void VibrateDefault() = 0;
    virtual void Cancel() = 0;
};

// A motor that does not move and remembers what it was asked. A desktop has none: by default it
// reports no vibrator and no mobile device.
class SilentHaptics final : public Haptics {
public:
    bool hasVibrator = false;
    bool isMobile = false;

    int vibrateCalls = 0;
    int patternCalls = 0;
    int defaultCalls = 0;
    int cancelCalls = 0;
    long lastDuration = 0;
    std::vector<long> lastPattern;
    int lastRepeat = 0;

    bool HasVibrator() const override { return hasVibrator; }
    bool IsMobile() const override { return isMobile; }
    void Vibrate(long milliseconds) override {
        ++vibrateCalls;
        lastDuration = milliseconds;
    }
    void VibratePattern(const std::vector<long>& pattern, int repeat) override {
        ++patternCalls;
        lastPattern = pattern;
        lastRepeat = repeat;
    }
    void VibrateDefault() override { ++defaultCalls; }
    void Cancel() override { ++cancelCalls; }
    int TotalCalls() const { return vibrateCalls + patternCalls + defaultCalls + cancelCalls; }
};

}  // namespace engine
