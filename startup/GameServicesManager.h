#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

// Starts the game-services layer under sign-in and the cloud store as soon as the run begins.
// Nothing waits for it: sign-in starts the layer again itself when it needs it.
class GameServicesManager : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<GameServicesManager> Instance;

    void Awake() override;
    void Start() override;

    bool started() const { return started_; }

private:
    bool started_ = false;
};
