#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/audio/Haptics.h"

namespace engine {

// Vibration through the first rumble-capable game controller or haptic device SDL finds; with
// none attached it does nothing. A controller held in the hand counts as a mobile device, which is
// what the game asks before it vibrates.
class SdlHaptics final : public Haptics {
public:
    static constexpr float STRENGTH = 0.75f;
    static constexpr long DEFAULT_MS = 60;

    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool HasVibrator() const override;
    bool IsMobile() const override;
    void Vibrate(long milliseconds) override;
    void VibratePattern(const std::vector<long>& pattern, int repeat) override;
    void VibrateDefault() override;
    void Cancel() override;

    // Runs the steps of a pattern that have come due; once per frame.
    void FrameUpdate();

private:
    void OpenDevice();
    void CloseDevice();
    void Rumble(long milliseconds);
    void StopRumble();
    void RunPattern(std::uint64_t now);

    bool subsystems_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
    bool handheldPlatform_ = false;
    std::vector<long> pattern_;
    int repeat_ = -1;
    std::size_t step_ = 0;
    std::uint64_t stepDue_ = 0;  // SDL ticks
};

}  // namespace engine
