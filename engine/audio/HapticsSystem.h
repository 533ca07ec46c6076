#pragma once

#include <memory>

#include "engine/World.h"
#include "engine/audio/Haptics.h"

namespace engine {

// The world's vibration motor: silent unless a front end installs a real one.
class HapticsSystem final : public WorldSystem {
public:
    explicit HapticsSystem(World&) : device_(std::make_unique<SilentHaptics>()) {}

    Haptics& device() { return *device_; }
    // Null puts the silent motor back.
    void SetDevice(std::unique_ptr<Haptics> device) {
        device_ = device ? std::move(device) : std::make_unique<SilentHaptics>();
    }

private:
    std::unique_ptr<Haptics> device_;
};

}  // namespace engine
