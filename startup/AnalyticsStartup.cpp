#include "startup/AnalyticsStartup.h"

#include "engine/GameObject.h"

thread_local engine::WeakRef<AnalyticsStartup> AnalyticsStartup::Instance;

void AnalyticsStartup::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsStartup::Start() {
    if (Instance.Get() == this) initComplete_ = true;
}
