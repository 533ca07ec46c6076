/*
 * Passes vibration requests to the current world's haptics device. Requests get through only while
 * a live instance has found a mobile device with a vibrator and the player's switch is on; Awake
 * sets the first condition and OnDestroy clears it.
 */
#include "services/VibrationManager.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/World.h"
#include "engine/audio/HapticsSystem.h"

thread_local bool VibrationManager::isVibrationSupported_ = false;

namespace {

// Per thread, like the static fields, so each thread has its own live instance.
thread_local engine::WeakRef<VibrationManager> liveInstance;

// Looked up on every call rather than kept: the motor belongs to the current game's world.
engine::Haptics& Device() {
    return engine::World::Current().System<engine::HapticsSystem>().device();
}

}  // namespace

void VibrationManager::Awake() {
    // Leaves before any shared state is touched, so a duplicate cannot alter what the live
    // instance detected.
    if (VibrationManager* live = liveInstance.Get(); live && live != this) {
        engine::Destroy(gameObject());
        return;
    }
    liveInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    platform = PhoneOs::ANDROID;
    engine::Haptics& device = Device();
    isVibrationSupported_ = device.HasVibrator() && device.IsMobile();
}

void VibrationManager::OnDestroy() {
    // Without this check, the end of a duplicate would drop the live instance and switch vibration
    // off.
    if (!liveInstance.RefersTo(this)) return;
    liveInstance.Reset();
    isVibrationSupported_ = false;
}

void VibrationManager::Buzz(long duration) {
    if (!Allowed()) return;
    // Only the ANDROID branch uses the duration; NONE falls back to the device's default vibration
    // and IOS does nothing.
    switch (platform) {
        case PhoneOs::ANDROID:
            Device().Vibrate(duration);
            break;
        case PhoneOs::IOS:
            break;
        case PhoneOs::NONE:
            Device().VibrateDefault();
            break;
    }
}

void VibrationManager::VibrateStrong() {
    Buzz(STRONG_MS);
}

void VibrationManager::VibrateWeak() {
    Buzz(WEAK_MS);
}

void VibrationManager::Vibrate(long duration) {
    Buzz(duration);
}

void VibrationManager::VibratePattern() {
    if (!Allowed()) return;
    switch (platform) {
        case PhoneOs::ANDROID:
            Device().VibratePattern({0, 50, 50, 50}, -1);
            break;
        case PhoneOs::IOS:
            break;
        case PhoneOs::NONE:
            Device().VibrateDefault();
            break;
    }
}

void VibrationManager::Cancel() {
    if (Allowed() && platform == PhoneOs::ANDROID) Device().Cancel();
}
