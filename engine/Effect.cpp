/*
 * Times an effect: Play starts the clock, Update adds the delta of each later frame, and reaching
 * the duration clears the playing flag and runs the stop action. Stop and Clear skip that action.
 */
#include "engine/Effect.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void Effect::OnEnable() {
    if (playOnAwake) Play();
}

void Effect::OnDisable() {
    Clear();
}

void Effect::Play() {
    playing_ = true;
    alive_ = true;
    time_ = 0;
    playFrame_ = World::Current().clock().frameCount;
}

void Effect::Stop() {
    playing_ = false;
}

void Effect::Clear() {
    playing_ = false;
    alive_ = false;
    time_ = 0;
}

void Effect::Update() {
    // The frame that called Play adds nothing, as its delta covers time from before the start.
    if (!playing_ || playFrame_ == World::Current().clock().frameCount) return;
    time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Same slack as timed actions, so 50 frames of 0.02 s end a 1 s effect.
    if (loop || time_ + 1e-6 < duration) return;
    playing_ = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case StopAction::Destroy:
            engine::Destroy(gameObject());
            break;
    }
}

}  // namespace engine
