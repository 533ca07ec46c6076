#pragma once

#include <array>

// The player's comfort settings as the screen reads them, in one place: the window loop, the
// damage numbers, the tower's shake and (where drawn) hit flashes all take them from here each
// frame. They live in the player resources and are saved with them.
struct ComfortSettings {
    // The widget layer's sizes on offer, in percent.
    static constexpr std::array<int, 4> SCALES{75, 100, 125, 150};
    static constexpr int SCALE_STEP = 25;

    int interfaceScale = 100;
    bool showDamageNumbers = true;
    bool reduceMotion = false;

    // How far screen shake and flashes go: 1 as made, 0 none.
    float shakeStrength() const { return reduceMotion ? 0.0f : 1.0f; }
    float flashStrength() const { return reduceMotion ? 0.0f : 1.0f; }

    // The settings of the live player resources; the defaults when there are none.
    static ComfortSettings Current();
    // The offered size closest to `percent` (a hand-edited save may hold anything).
    static int NearestScale(int percent);
    // The next offered size up (`direction` > 0) or down, staying at the ends.
    static int StepScale(int percent, int direction);
};
