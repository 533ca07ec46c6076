#include "startup/AnalyticsStartup.h"

#include "engine/GameObject.h"
#include "services/GameAnalyticsManager.h"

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
    if (Instance.Get() != this) return;
    // The run's analytics manager reports ready once its events folder can be written; until
    // then (or for ever, when it cannot) start-up waits no longer than its time-out.
    GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get();
    if (!analytics)
        analytics = engine::GameObject::Create("GameAnalyticsManager")
                        ->AddComponent<GameAnalyticsManager>();
    engine::WeakRef<AnalyticsStartup> self(this);
    analytics->OnReady([self] {
        if (AnalyticsStartup* me = self.Get()) me->initComplete_ = true;
    });
}
