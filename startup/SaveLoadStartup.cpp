#include "startup/SaveLoadStartup.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "progress/SaveGameManager.h"
#include "startup/GooglePlayManager.h"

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
    // The sign-in flow (the account, else the device's anonymous identity) starts the load and
    // reports once it has completed, whichever way it went.
    GooglePlayManager* signIn = gameObject()->GetComponent<GooglePlayManager>();
    if (!signIn) signIn = gameObject()->AddComponent<GooglePlayManager>();
    engine::WeakRef<SaveLoadStartup> self(this);
    signIn->OnReady([self] {
        if (SaveLoadStartup* me = self.Get()) me->initComplete_ = true;
    });
}
