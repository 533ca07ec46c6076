#pragma once

#include "engine/Behaviour.h"
#include "engine/Screen.h"
#include "engine/WeakRef.h"
#include "engine/ui/RectTransform.h"

// Fits the interface to the screen's shape: on a screen wider than the canvas' reference the
// reference height fills the screen, otherwise the reference width does, so nothing authored for
// the reference falls off the screen. It also keeps the player's interface scale on the screen.
class AspectAjuster : public engine::Behaviour {
public:
    // The canvas of this object when not set.
    engine::WeakRef<engine::Canvas> scaler;

    void Awake() override;
    // A window can change its shape while the game runs.
    void LateUpdate() override;
    void CheckAspectRatio();

private:
    engine::Screen* screen_ = nullptr;
    // The scale last handed to the screen; 0 before the first.
    int appliedScale_ = 0;
    int checkedWidth_ = 0;
    int checkedHeight_ = 0;
};
