/*
 * Takes a snapshot of the comfort settings from the live player resources, with scales passed
 * through NearestScale so that the result is one of SCALES.
 */
#include "core/ComfortSettings.h"

#include <cstdlib>

#include "core/PlayerResources.h"

ComfortSettings ComfortSettings::Current() {
    ComfortSettings s;
    if (const PlayerResources* player = PlayerResources::Instance.Get()) {
        s.interfaceScale = NearestScale(player->InterfaceScale);
        s.showDamageNumbers = player->ShowDamageNumbers;
        s.reduceMotion = player->ReduceMotion;
    }
    return s;
}

int ComfortSettings::NearestScale(int percent) {
    int best = SCALES.front();
    for (int s : SCALES)
        if (std::abs(static_cast<long>(s) - percent) < std::abs(static_cast<long>(best) - percent))
            best = s;
    return best;
}

// Snaps first, then steps: 110 with direction 1 becomes 100 and gives 125.
int ComfortSettings::StepScale(int percent, int direction) {
    const int at = NearestScale(percent);
    // The search needs no bound because NearestScale returns an element of SCALES.
    int i = 0;
    while (SCALES[i] != at) ++i;
    if (direction > 0 && i + 1 < static_cast<int>(SCALES.size())) return SCALES[i + 1];
    if (direction < 0 && i > 0) return SCALES[i - 1];
    return at;
}
