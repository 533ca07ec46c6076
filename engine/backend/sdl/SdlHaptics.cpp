/*
 * Plays single vibrations and timed patterns on one device, either a game controller or a haptic
 * device. The constructor starts SDL's subsystems and picks the device; Rumble, which single calls
 * and patterns share, sends to it and looks for another when the controller is gone. A pattern has
 * no thread or timer: VibratePattern stores it and runs what is due, and FrameUpdate must be
 * called regularly to carry it on.
 */
#include "engine/backend/sdl/SdlHaptics.h"

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

// One mask for starting and quitting, so the two stay balanced.
constexpr Uint32 SUBSYSTEMS = SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER;

Uint32 RumbleMs(long milliseconds) {
    // Clamped before the cast, as a negative number would wrap to a huge unsigned one.
    return static_cast<Uint32>(std::clamp(milliseconds, 0L, 10000L));
}

}  // namespace

SdlHaptics::SdlHaptics() {
    const char* platform = SDL_GetPlatform();
    handheldPlatform_ =
        platform && (std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0);
    // Remembered so that the destructor quits only what was really started.
    subsystems_ = SDL_InitSubSystem(SUBSYSTEMS) == 0;
    if (!subsystems_) {
        Log::Info(std::string("No vibration: ") + SDL_GetError());
        return;
    }
    OpenDevice();
}

SdlHaptics::~SdlHaptics() {
    // Devices are closed while their subsystems still run.
    CloseDevice();
    if (subsystems_) SDL_QuitSubSystem(SUBSYSTEMS);
}

// Expects both handles to be null. Controllers come first, and haptic devices are tried only when
// no controller can rumble; a device opened but not chosen is closed again.
void SdlHaptics::OpenDevice() {
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) {
            controller_ = c;
        } else if (c) {
            SDL_GameControllerClose(c);
        }
    }
    if (controller_) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // SDL needs the rumble effect initialised before it can be played.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else if (h) {
            SDL_HapticClose(h);
        }
    }
}

void SdlHaptics::CloseDevice() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    // Cleared because OpenDevice's loops search only while the handles are null.
    controller_ = nullptr;
    haptic_ = nullptr;
}

bool SdlHaptics::HasVibrator() const {
    return controller_ || haptic_;
}

bool SdlHaptics::IsMobile() const {
    return handheldPlatform_ || controller_;
}

void SdlHaptics::Rumble(long milliseconds) {
    // A controller unplugged since: look again, once, for another device.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        CloseDevice();
        OpenDevice();
    }
    const Uint32 ms = RumbleMs(milliseconds);
    // A length of zero sends nothing and leaves a running vibration alone; StopRumble is what ends
    // one.
    if (ms == 0) return;
    if (controller_) {
        const auto level = static_cast<Uint16>(STRENGTH * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, ms);
    } else if (haptic_) {
        SDL_HapticRumblePlay(haptic_, STRENGTH, ms);
    }
}

void SdlHaptics::StopRumble() {
    if (controller_) SDL_GameControllerRumble(controller_, 0, 0, 0);
    if (haptic_) SDL_HapticRumbleStop(haptic_);
}

void SdlHaptics::Vibrate(long milliseconds) {
    // Drops any pattern, or its next steps would play over this vibration.
    pattern_.clear();
    Rumble(milliseconds);
}

void SdlHaptics::VibrateDefault() {
    Vibrate(DEFAULT_MS);
}

void SdlHaptics::VibratePattern(const std::vector<long>& pattern, int repeat) {
    if (!HasVibrator() || pattern.empty()) return;
    pattern_ = pattern;
    // `repeat` is the step to go back to after the last one; a negative or too large index means
    // play once.
    repeat_ = repeat >= 0 && static_cast<std::size_t>(repeat) < pattern.size() ? repeat : -1;
    // A repeat of no length would run forever within one frame.
    if (repeat_ >= 0 &&
        std::all_of(pattern_.begin() + repeat_, pattern_.end(), [](long d) { return d <= 0; }))
        repeat_ = -1;
    step_ = 0;
    // The first step is due now and runs within this call.
    stepDue_ = SDL_GetTicks64();
    RunPattern(stepDue_);
}

void SdlHaptics::Cancel() {
    pattern_.clear();
    StopRumble();
}

void SdlHaptics::FrameUpdate() {
    if (!pattern_.empty()) RunPattern(SDL_GetTicks64());
}

// Even steps wait, odd steps vibrate; each lasts its number of milliseconds.
void SdlHaptics::RunPattern(std::uint64_t now) {
    // Due times add up from the start, not from the frame's time, so late frames cause no drift.
    // With {0, 100, 50, 200} started at 1000, the steps fall due at 1000, 1000, 1100 and 1150; a
    // frame at 1160 runs the last two together.
    while (!pattern_.empty() && now >= stepDue_) {
        if (step_ >= pattern_.size()) {
            if (repeat_ < 0) {
                pattern_.clear();
                return;
            }
            step_ = static_cast<std::size_t>(repeat_);
        }
        const long duration = std::max(0L, pattern_[step_]);
        // Parity goes by the index in the pattern, so repeating from an odd step begins with a
        // vibration.
        if (step_ % 2 == 1) Rumble(duration);
        stepDue_ += static_cast<std::uint64_t>(duration);
        ++step_;
        // A repeating pattern of zero length would spin forever.
        if (duration == 0 && repeat_ >= 0 && step_ >= pattern_.size() &&
            std::all_of(pattern_.begin() + repeat_, pattern_.end(),
                        [](long d) { return d <= 0; })) {
            pattern_.clear();
            return;
        }
    }
}

}  // namespace engine
