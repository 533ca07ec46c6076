#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "startup/StartupService.h"

// Analytics as start-up sees it. Today's analytics records to a local sink and depends on nothing
// outside the game, so it is ready from its first frame; a networked analytics service reports
// through the same interface when its dependency check ends.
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
