#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "startup/StartupService.h"

// Today's sign-in: the device's anonymous identity, then the save coordinator's load of the local
// file and the cloud copy. Ready once the record is handed to the player resources. It makes the
// save coordinator when the run has none yet, and keeps it for the whole run.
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
