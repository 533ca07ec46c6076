#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/GameData.h"
#include "core/StaticValue.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"

class PlayerResources;
namespace GameSave {
class SaveGameManager;
}

namespace brindle_app {

struct SessionOptions {
    std::uint64_t seed = 1;
    // The world's persistent data directory (saves, the cloud copy, the log); empty: the process
    // default.
    std::string saveDir;
    // Content already loaded, used instead of loading it again (it must outlive the session);
    // null: the session loads its own.
    engine::content::ContentDatabase* content = nullptr;
};

// The match the player chose.
struct MatchChoice {
    Quarlow::TowerDefense::GameMode mode = Quarlow::TowerDefense::GameMode::Campaign;
    int stage = 0;
    int level = 0;
    std::string scene{Quarlow::TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE};
};

// One run of the game, from start to close: the world, the content, the game-wide state and the
// save coordinator live as long as the session, while match scenes come and go. Every way into the
// game (the window, the sim, the scenario tests, the benchmarks) starts through it, in this order:
// content, game-wide state, saves (when the run keeps progress), a match.
class GameSession {
public:
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    // Registers the game's content types and makes the world (it starts in the "Start" scene).
    explicit GameSession(const SessionOptions& options);
    // Tears the world down first: its objects still read the content while they go.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Everything under `dataDir`; the game carries on with what loaded, each problem a warning.
    // False when anything was wrong. A run that builds only a match can read its templates and
    // scenes as they are used (`OnDemand`); `brindle data check` is what checks them all.
    bool LoadContent(const std::string& dataDir,
                     engine::content::LoadMode mode = engine::content::LoadMode::Everything);
    // Content given as files ({"assets/levels.json": text}); false when anything was wrong.
    bool LoadContent(const std::map<std::string, std::string>& files,
                     engine::content::LoadMode mode = engine::content::LoadMode::Everything);

    // The start scene's long-lived objects: the game data (from its template when the content has
    // one) and the player record. Objects that exist already are kept. Empty, else what failed.
    std::string MakeGameWideState();

    // The save coordinator: signs in, loads the player's record (local or cloud) and books the
    // day's login. Empty, else why the save could not load.
    std::string OpenSaves();

    // The game as a player starts it: the game-wide state, then the "Start" scene, whose managers
    // sign in, load the save, book the day's login and check the version, run frame by frame
    // until start-up has loaded the tutorial (a new player) or the main menu (a returning one).
    // Empty, else why it did not get there.
    std::string StartGame();
    // The ability tree's manager, which folds the player's bought entries in on its first frame:
    // made by OpenSaves once the record has loaded, or by a run that sets the record itself.
    void MakeAbilityTree();

    // Selects the match, takes its energy when the run keeps progress (as the menu's play button
    // does; the tutorial is free), loads its scene and runs the frame that activates it. A match
    // that cannot start takes nothing. Empty, else why it did not start.
    std::string StartMatch(const MatchChoice& choice);
    // Leaves the match: the record is saved and the main menu loads when there is one. The
    // game-wide state stays for the next match.
    void EndMatch();
    // Loads the main menu and runs the frame that activates it. Empty, else why it did not load.
    std::string OpenMainMenu();

    // What the front end does when the game closes: the save coordinator writes the record and
    // the cloud answers. Safe to call more than once, and without saves. The destructor does not
    // save: a run that ends without Quit leaves the file as it found it.
    void Quit();

    // Cloud answers arrive on a later frame: pumps until the worker is idle and the answer is in.
    void Settle(int frames = 3);

    engine::World& world() { return *world_; }
    engine::content::ContentDatabase& content() { return *db_; }
    Quarlow::TowerDefense::GameData* gameData() const;
    PlayerResources* player() const;
    GameSave::SaveGameManager* saves() const { return saves_; }
    // The game time at which the current match's scene became active.
    double matchStart() const { return matchStart_; }
    // The seed the current (or last) match's random draws started from: the session's seed for
    // its first match, a seed made from it for each later one, so that every match in a window
    // can be played again on its own.
    std::uint64_t matchSeed() const { return matchSeed_; }
    // The clock as the current (or last) match's scene began to build: its time, frame count and
    // physics phase, which the match's steps follow from.
    const engine::Clock& matchClock() const { return matchClock_; }
    // The next match starts from this seed and clock instead (a replay restores its match's).
    void PlayNextMatchFrom(std::uint64_t seed, const engine::Clock& clock) {
        nextSeed_ = seed;
        nextClock_ = clock;
    }

private:
    void RegisterScenes();
    // The cloud store named by the data directory's cloud settings, when they name one.
    void UseConfiguredCloud();

    SessionOptions options_;
    engine::content::ContentDatabase ownDb_;
    engine::content::ContentDatabase* db_ = &ownDb_;
    std::unique_ptr<engine::World> world_;
    GameSave::SaveGameManager* saves_ = nullptr;
    bool quit_ = false;
    double matchStart_ = 0;
    std::uint64_t matchSeed_ = 0;
    int matchesBuilt_ = 0;
    engine::Clock matchClock_;
    std::optional<std::uint64_t> nextSeed_;
    std::optional<engine::Clock> nextClock_;
};

}  // namespace brindle_app
