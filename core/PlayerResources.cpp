#include "core/PlayerResources.h"

#include "engine/GameObject.h"

thread_local engine::WeakRef<PlayerResources> PlayerResources::Instance;

void PlayerResources::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}
