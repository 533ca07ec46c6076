/*
 * Coordinates the game record between the ISaveable objects of the world, the local file and the
 * cloud. A load asks the cloud first; its callback chooses a copy, applies it to the objects and
 * runs the waiting callbacks, with the local file as the way out on failure. A save collects the
 * objects' data into gameData, writes the file and then sends the JSON text to the cloud. Awake
 * has to create fileHandler before a load, and CollectAndLoad fills the list of objects that both
 * directions use. Cloud callbacks hold weak references, so an answer that outlives the manager
 * does nothing.
 */
#include "progress/SaveGameManager.h"

#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"

namespace GameSave {

namespace {
const char* CLOUD_KEY = "data";
// Two devices saving over and over could otherwise pass the copy back and forth for ever.
constexpr int MAX_CONFLICT_ROUNDS = 3;
}  // namespace

// Being thread_local, it is set only for the thread that ran Awake.
thread_local engine::WeakRef<SaveGameManager> SaveGameManager::instance;

SaveGameManager::SaveGameManager() {
    auto settings = BuildSettings::Current();
    fileName = settings->SaveFileName;
    encryptData = settings->EncryptData;
    jsonPretty = settings->JsonPretty;
}

// The first manager stays. A later one destroys its own object and returns before it gets a
// fileHandler, which is why the other methods check that pointer.
void SaveGameManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // Version "1.4" and file name "save.dat" give "1.4_save.dat", the form that
    // FileHandler::VersionOfFileName takes apart again.
    const std::string version = BuildSettings::Current()->GameVersion;
    fileHandler = std::make_unique<FileHandler>(engine::Storage::PersistentDataPath(),
                                                version + "_" + fileName, encryptData, jsonPretty);
}

void SaveGameManager::OnDisable() {
    // A second coordinator that removed itself saves nothing, nor does one that saved at quit.
    if (instance.Get() == this && !quitSaved_) CountSaveAndSave();
}

void SaveGameManager::OnApplicationQuit() {
    if (quitSaved_) return;
    CountSaveAndSave();
    quitSaved_ = true;
}

void SaveGameManager::OnApplicationPause(bool pauseStatus) {
    // Does not set quitSaved_, so a quit or disable after the pause counts and saves again.
    if (pauseStatus) CountSaveAndSave();
}

// The count goes up before SaveGame, so that the objects' SaveData calls already see the new
// number.
void SaveGameManager::CountSaveAndSave() {
    // Stops at the largest int: a wrapped count would lose every later comparison with the cloud
    // copy.
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->CurrentSaveVersion = SaturatingAdd(player->CurrentSaveVersion, 1);
    SaveGame();
}

// Objects inactive in the hierarchy are left out, so they are neither loaded nor saved until the
// next collection.
std::vector<ISaveable*> SaveGameManager::CollectSaveableObjects() const {
    std::vector<ISaveable*> found;
    for (engine::Behaviour* b : world().FindObjectsOfType<engine::Behaviour>(true)) {
        if (!b->gameObject()->activeInHierarchy()) continue;
        if (auto* s = dynamic_cast<ISaveable*>(b)) found.push_back(s);
    }
    return found;
}

// participants_ runs parallel to SaveableObjects: entry i is the weak reference that tells whether
// raw pointer i may still be used. The two have to be rebuilt together.
void SaveGameManager::CollectAndLoad(std::function<void()> onLoaded) {
    SaveableObjects = CollectSaveableObjects();
    participants_.clear();
    for (ISaveable* s : SaveableObjects)
        participants_.emplace_back(dynamic_cast<engine::Behaviour*>(s));
    LoadGame(std::move(onLoaded));
}

void SaveGameManager::NewGame() {
    gameData = GameData{};
}

// A call during a running load replaces it but keeps its callback. If load 1 is followed by load
// 2, the answer to 1 is dropped by its serial, and both callbacks run when 2 finishes. The state
// is set before the request so that even an immediate answer finds it ready.
void SaveGameManager::LoadGame(std::function<void()> onLoaded) {
    if (onLoaded) onLoaded_.push_back(std::move(onLoaded));
    loadState_ = LoadState::Loading;
    const unsigned serial = ++loadSerial_;
    engine::WeakRef<SaveGameManager> self(this);
    world().System<CloudServices>().LoadValues({CLOUD_KEY}, [self, serial](const CloudAnswer& a) {
        if (SaveGameManager* m = self.Get()) m->OnCloudAnswer(a, serial);
    });
}

// An index with no weak reference counts as alive, since there is nothing to ask.
bool SaveGameManager::Alive(std::size_t i) const {
    return i >= participants_.size() || static_cast<bool>(participants_[i]);
}

void SaveGameManager::Apply(const GameData& record) {
    for (std::size_t i = 0; i < SaveableObjects.size(); ++i)
        if (Alive(i)) SaveableObjects[i]->LoadData(record);
}

// A failed request, an absent entry and an unreadable copy all leave by exception, so they share
// one way out through LoadLocal.
void SaveGameManager::OnCloudAnswer(const CloudAnswer& answer, unsigned serial) {
    // A later load replaced this one.
    if (serial != loadSerial_) return;
    try {
        if (!answer.ok) throw std::runtime_error(answer.error);
        auto entry = answer.values.find(CLOUD_KEY);
        if (entry == answer.values.end()) throw std::runtime_error("no cloud copy yet");
        // For an empty cloud text this already returns a record from the local files, so `cloud`
        // need not come from the cloud.
        std::optional<GameData> cloud = fileHandler->LoadCloud(entry->second);
        std::optional<GameData> local = fileHandler->Load();
        // CurrentSaveVersion only grows, so the copy that counts more saves holds more
        // progress; on a tie the copy on this device is taken (it is written first on every save).
        std::optional<GameData> chosen;
        // With 12 saves here and 15 in the cloud the cloud copy wins; with 12 on both sides the
        // local one does.
        if (cloud && local) {
            chosen = local->CurrentSaveVersion >= cloud->CurrentSaveVersion ? local : cloud;
            if (local->CurrentSaveVersion != cloud->CurrentSaveVersion)
                engine::Log::Info(std::string("Save taken from the ") +
                                  (chosen == cloud ? "cloud" : "local file") +
                                  " copy, which counts more saves");
        } else {
            chosen = cloud ? cloud : local;
        }
        if (!cloud) engine::Log::Info("DATA IS NULL");
        // Set before FinishLoad, because ReportKeptAside chooses its message by this flag.
        isTotalNewGame_ = !chosen;
        if (!chosen) chosen = GameData{};
        // gameData changes only after the objects have taken the record; an exception from
        // LoadData leaves the old one in place and leads to LoadLocal.
        Apply(*chosen);
        gameData = std::move(chosen);
        FinishLoad();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Cloud save not loaded, using the local file: ") +
                             e.what());
        LoadLocal();
    }
}

// FinishLoad stands outside the try block, so the waiting callbacks run even after a failed load.
// If Load itself throws, gameData stays as it was.
void SaveGameManager::LoadLocal() {
    try {
        gameData = fileHandler->Load();
        isTotalNewGame_ = !gameData;
        if (!gameData) NewGame();
        Apply(*gameData);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Save not loaded: ") + e.what());
    }
    FinishLoad();
}

void SaveGameManager::ReportKeptAside() {
    for (const std::string& path : fileHandler->TakeKeptAside()) {
        if (isTotalNewGame_)
            engine::Log::Error(
                "Your saved progress could not be read, so a new game has started; the save is "
                "kept unchanged at " +
                path);
        else
            engine::Log::Warning("A save file that could not be read is kept unchanged at " + path +
                                 "; the progress was taken from another copy");
    }
}

// The callbacks move to a local list first, so one that starts another load can queue its own
// without disturbing this loop. They already see the state Loaded.
void SaveGameManager::FinishLoad() {
    if (fileHandler) ReportKeptAside();
    loadState_ = LoadState::Loaded;
    auto callbacks = std::move(onLoaded_);
    onLoaded_.clear();
    for (auto& callback : callbacks) callback();
}

// Does nothing until a load has set gameData, so an early pause or quit cannot write an empty
// record over existing progress.
void SaveGameManager::SaveGame() {
    if (!gameData || !fileHandler) return;
    try {
        for (std::size_t i = 0; i < SaveableObjects.size(); ++i)
            if (Alive(i)) SaveableObjects[i]->SaveData(*gameData);
        std::string text = fileHandler->SaveCloud(*gameData);
        // The local write failed; the cloud still gets the record, and never an empty text.
        if (text.empty()) text = SaveJson::ToText(*gameData, jsonPretty);
        SendToCloud(text, 0);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Save not sent to the cloud: ") + e.what());
        SaveLocalOnly();
    }
}

// Conflicts in rounds 0, 1 and 2 lead to another comparison; one in round 3 ends in a local save,
// so a text is sent at most four times. The callback keeps its own copy of the text because the
// answer may come after the caller's string is gone.
void SaveGameManager::SendToCloud(const std::string& text, int round) {
    engine::WeakRef<SaveGameManager> self(this);
    world().System<CloudServices>().SaveValues(
        {{CLOUD_KEY, text}}, [self, text, round](const CloudAnswer& answer) {
            SaveGameManager* m = self.Get();
            if (answer.ok || !m) return;
            if (answer.conflict && round < MAX_CONFLICT_ROUNDS)
                m->ReReadAfterConflict(text, round);
            else
                m->SaveLocalOnly();
        });
}

// Sends the text again if the cloud has no readable copy or counts fewer saves: 8 here against 7
// there sends, 7 against 7 does not. If the cloud cannot be read at all, it falls back to a local
// save.
void SaveGameManager::ReReadAfterConflict(const std::string& text, int round) {
    engine::Log::Info("Another device saved to the cloud since this one read it; comparing copies");
    engine::WeakRef<SaveGameManager> self(this);
    world().System<CloudServices>().LoadValues({CLOUD_KEY}, [self, text,
                                                             round](const CloudAnswer& answer) {
        SaveGameManager* m = self.Get();
        if (!m) return;
        if (!answer.ok) return m->SaveLocalOnly();
        std::optional<GameData> cloud;
        auto entry = answer.values.find(CLOUD_KEY);
        try {
            if (entry != answer.values.end()) cloud = SaveJson::Parse(entry->second);
        } catch (const std::exception& e) {
            // A copy nobody can read holds no progress to keep.
            engine::Log::Warning(std::string("The cloud copy is unreadable and is replaced: ") +
                                 e.what());
        }
        // The same rule as a load, except that a tie keeps the other device's copy: replacing
        // it would be the silent overwrite the version check is there to prevent.
        if (!cloud || (m->gameData && m->gameData->CurrentSaveVersion > cloud->CurrentSaveVersion))
            return m->SendToCloud(text, round + 1);
        engine::Log::Info(
            "The cloud copy counts as many saves or more and stays; this device's progress is "
            "in its local file");
    });
}

// Collects from the objects again instead of reusing the text that was sent, so the file holds
// their state at this moment. The save count is not raised a second time.
void SaveGameManager::SaveLocalOnly() {
    if (!gameData || !fileHandler) return;
    try {
        for (std::size_t i = 0; i < SaveableObjects.size(); ++i)
            if (Alive(i)) SaveableObjects[i]->SaveData(*gameData);
        fileHandler->Save(*gameData);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Save not written: ") + e.what());
    }
}

}  // namespace GameSave
