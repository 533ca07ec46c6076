#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameSaveData.h"
#include "core/ISaveable.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "progress/FileHandler.h"

struct CloudAnswer;

namespace GameSave {

// Loads and saves the player's progress: the local file and the signed-in player's cloud copy
// (key "data"). The sign-in flow starts the load; it saves by itself when the application goes to
// the background and when it shuts down.
class SaveGameManager : public engine::Behaviour {
public:
    enum class LoadState { Created, Loading, Loaded };

    static thread_local engine::WeakRef<SaveGameManager> instance;

    // Settings of the scene; they default to the build's settings.
    std::string fileName;
    bool encryptData = true;
    bool jsonPretty = false;

    std::optional<GameData> gameData;
    std::unique_ptr<FileHandler> fileHandler;
    std::vector<ISaveable*> SaveableObjects;

    SaveGameManager();

    bool isTotalNewGame() const { return isTotalNewGame_; }
    LoadState loadState() const { return loadState_; }
    std::string SaveFileLocation() const { return fileHandler ? fileHandler->FinalPath() : ""; }
    // Why the latest save was not written to the device; empty when it was.
    std::string LastSaveError() const { return fileHandler ? fileHandler->LastWriteError() : ""; }

    // `onLoaded` runs once the record has been handed to every participant (or the load ended in
    // an error that left them as they were).
    void CollectAndLoad(std::function<void()> onLoaded = {});
    std::vector<ISaveable*> CollectSaveableObjects() const;
    void LoadGame(std::function<void()> onLoaded = {});
    // The local file is written before this returns; the cloud upload finishes later.
    void SaveGame();
    void NewGame();

    // The front end's notices: going to (true) or coming back from the background.
    void OnApplicationPause(bool pauseStatus);
    // The front end calls this before it ends the game: once the world tears down, the other
    // objects already read as destroyed and could not write their values into the record.
    void OnApplicationQuit();

    void Awake() override;
    void OnDisable() override;

private:
    void OnCloudAnswer(const CloudAnswer& answer, unsigned serial);
    void LoadLocal();
    void SaveLocalOnly();
    // `round` counts the conflicts this save has met so far.
    void SendToCloud(const std::string& text, int round);
    void ReReadAfterConflict(const std::string& text, int round);
    void Apply(const GameData& record);
    bool Alive(std::size_t i) const;
    void FinishLoad();
    // The one line that tells the player where an unreadable save went.
    void ReportKeptAside();
    void CountSaveAndSave();

    bool isTotalNewGame_ = false;
    bool quitSaved_ = false;
    LoadState loadState_ = LoadState::Created;
    unsigned loadSerial_ = 0;
    std::vector<std::function<void()>> onLoaded_;
    // Participants are looked at through these, so that a destroyed one is passed over.
    std::vector<engine::WeakRef<engine::Behaviour>> participants_;
};

}  // namespace GameSave
