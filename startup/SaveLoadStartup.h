#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "startup/StartupService.h"

// The start scene's sign-in service: it makes the save coordinator when the run has none yet
// (and keeps it for the whole run), then runs the sign-in flow (GooglePlayManager), which loads
// the local file and the cloud copy. Ready once the record is handed to the player resources.
class SaveLoadStartup : public engine::Behaviour, public StartupService {
public:
    static thread_local engine::WeakRef<SaveLoadStartup> Instance;

    void Awake() override;
    void Start() override;

    bool InitComplete() const override { return initComplete_; }
    std::string ServiceName() const override { return "sign-in and save load"; }

private:
    bool initComplete_ = false;
};
