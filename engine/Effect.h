#pragma once

#include <cstdint>

#include "engine/Behaviour.h"

namespace engine {

// Stand-in for a particle effect. It plays for its authored `duration` and then stops by itself
// unless it loops; code that waits for "the effect's duration" reads `duration`. Runs in Update on
// scaled game time unless `useUnscaledTime`; an effect played during a frame starts counting from
// that frame's time.
class Effect : public Behaviour {
public:
    enum class StopAction {
        None,
        Disable,  // deactivate the object once the effect has stopped by itself
        Destroy,  // destroy the object once the effect has stopped by itself
    };

    float duration = 1;
    bool loop = false;
    // Plays whenever the object becomes active (showing an effect object plays it).
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    StopAction stopAction = StopAction::None;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts from the beginning, also when already playing.
    void Play();
    // Stops; the last state stays for drawing until Play or Clear.
    void Stop();
    // Stops and removes everything drawn.
    void Clear();

    bool isPlaying() const { return playing_; }
    // Seconds since the last Play (of one loop for a looping effect it keeps counting).
    float time() const { return static_cast<float>(time_); }
    // Played since the last Clear, so there is something to draw.
    bool isAlive() const { return alive_; }

private:
    bool playing_ = false;
    bool alive_ = false;
    double time_ = 0;
    std::uint64_t playFrame_ = 0;
};

}  // namespace engine
