#pragma once

#include "engine/Behaviour.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

enum class PhoneOs : int {
    NONE = 0,
    ANDROID = 1,
    IOS = 2,
};

// Strong, weak and patterned vibrations on devices that can vibrate, switched by the player's
// setting. One per run; the device comes from the world's haptics system.
class VibrationManager : public engine::Behaviour {
public:
    static constexpr long STRONG_MS = 450;
    static constexpr long WEAK_MS = 200;

    static inline thread_local PhoneOs platform = PhoneOs::NONE;
    // The player's switch; false until the settings popup sets it.
    static inline thread_local bool IsVibration = false;
    static bool IsVibrationSupported() { return isVibrationSupported_; }

    // No authored fields: everything is detected or set by the settings.
    static void Describe(engine::content::Schema<VibrationManager>&) {}

    // The first one made detects the device and survives scene changes; a later one removes
    // itself.
    void Awake() override;
    void OnDestroy() override;

    static void VibrateStrong();
    static void VibrateWeak();
    // Wait 0, vibrate 50, pause 50, vibrate 50 ms, once.
    static void VibratePattern();
    static void Vibrate(long duration);
    static void Cancel();

private:
    static void Buzz(long duration);
    static bool Allowed() { return isVibrationSupported_ && IsVibration; }

    static thread_local bool isVibrationSupported_;
};
