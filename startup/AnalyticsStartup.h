#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "startup/StartupService.h"

// Analytics as start-up sees it: the run's GameAnalyticsManager (made here when the run has none),
// ready once the manager's own check reports InitComplete.
class AnalyticsStartup : public engine::Behaviour, public StartupService {
public:
    static thread_local engine::WeakRef<AnalyticsStartup> Instance;

    void Awake() override;
    void Start() override;

    bool InitComplete() const override { return initComplete_; }
    std::string ServiceName() const override { return "analytics"; }

private:
    bool initComplete_ = false;
};
