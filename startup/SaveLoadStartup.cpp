#include "startup/SaveLoadStartup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "progress/SaveGameManager.h"
#include "services/CloudServices.h"

thread_local engine::WeakRef<SaveLoadStartup> SaveLoadStartup::Instance;

void SaveLoadStartup::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void SaveLoadStartup::Start() {
    if (Instance.Get() != this) return;
    GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get();
    if (!saves)
        saves = engine::GameObject::Create("SaveGameManager")
                    ->AddComponent<GameSave::SaveGameManager>();
    engine::WeakRef<SaveLoadStartup> self(this);
    engine::WeakRef<GameSave::SaveGameManager> coordinator(saves);
    // A failed sign-in still loads: the local file alone, without the cloud copy.
    engine::World::Current().System<CloudServices>().SignInAnonymously(
        [self, coordinator](bool ok, const std::string& error) {
            if (!ok) engine::Log::Warning("Anonymous sign-in failed: " + error);
            GameSave::SaveGameManager* s = coordinator.Get();
            if (!s) return;
            s->CollectAndLoad([self] {
                if (SaveLoadStartup* me = self.Get()) me->initComplete_ = true;
            });
        });
}
