/*
 * Keeps one manager alive across scenes and has it fetch CloudServices from the world once at
 * start.
 */
#include "startup/GameServicesManager.h"

#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "services/CloudServices.h"

thread_local engine::WeakRef<GameServicesManager> GameServicesManager::Instance;

void GameServicesManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void GameServicesManager::Start() {
    if (Instance.Get() != this || started_) return;
    try {
        engine::World::Current().System<CloudServices>();
        // Set only after the call has returned, so a failed start leaves started() false; the
        // exception is logged and goes no further.
        started_ = true;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Game services failed to start: ") + e.what());
    }
}
