#pragma once

// A battle scene built from small fixture content and run headless. Scenario tests derive from
// GameplayFixture, load content (LoadContent), start a match (StartMatch) and run frames. The game
// starts through the same session as `brindle play` and `brindle sim`, without a save: the
// player is a fresh record in memory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "battle/Monster.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/content/ContentDatabase.h"
#include "match/MonsterSpawner.h"
#include "match/SubSpawner.h"
#include "ui/PopupManager.h"

namespace gameplay_fixture {

// Keeps every event of type T sent while it lives.
template <class T>
class EventLog : public GameEventListener<T> {
public:
    EventLog() { GameEventManager::AddListener<T>(this); }
    ~EventLog() override { GameEventManager::RemoveListener<T>(this); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void OnEvent(T e) override { events.push_back(e); }
    std::size_t size() const { return events.size(); }

    std::vector<T> events;
};

class GameplayFixture : public ::testing::Test {
protected:
    static constexpr float FRAME_TIME = 1.0f / 60.0f;

    static std::string FixtureDir(const std::string& name = "gameplay") {
        return std::string(BRINDLE_FIXTURES_DIR) + "/" + name;
    }

    void SetUp() override {
        // A folder of its own: test processes run side by side, and under the address
        // sanitizer every process hands out the same heap addresses, so neither the fixture's
        // address nor the time makes a name no other process is using.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brindle-gameplay-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a temporary save folder";
            pattern = (std::filesystem::temp_directory_path() /
                       ("brindle-gameplay-" + std::to_string(::getpid())))
                          .string();
        }
        saveDir_ = pattern;
        session_ = std::make_unique<brindle_app::GameSession>(
            brindle_app::SessionOptions{7, saveDir_.string()});
        backend_ = std::make_unique<engine::HeadlessBackend>(world(), FRAME_TIME);
    }

    void TearDown() override {
        // The log of a failed test helps more than its last assertion.
        if (HasFailure() || std::getenv("BRINDLE_TEST_LOG"))
            for (const auto& line : log_.Lines())
                if (line.level != engine::LogLevel::Info) std::cerr << "log: " << line.text << "\n";
        backend_.reset();
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }

    // Loads every JSON file under the given roots (later roots win on equal paths), then
    // `overrides` ({"assets/levels.json": "..."}), and makes the result the current content.
    // False when anything was wrong; with `reportProblems` every problem is a test failure.
    bool LoadContent(const std::vector<std::string>& roots = {FixtureDir()},
                     const std::map<std::string, std::string>& overrides = {},
                     bool reportProblems = true) {
        std::map<std::string, std::string> files;
        for (const std::string& root : roots) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                files[std::filesystem::relative(entry.path(), root).generic_string()] = text.str();
            }
        }
        for (const auto& [path, text] : overrides) files[path] = text;
        const bool ok = session_->LoadContent(files);
        if (reportProblems)
            for (const auto& p : db().problems()) ADD_FAILURE() << p.ToString();
        return ok;
    }

    // Makes the game-wide state and the player record of a run (both survive scene changes),
    // selects the mode and level, loads the battle scene and runs the frame that activates it.
    // The spawner starts on the next frame.
    void StartMatch(
        Quarlow::TowerDefense::GameMode mode = Quarlow::TowerDefense::GameMode::Campaign,
        int stage = 0, int level = 0, const std::string& scene = "Gameplay") {
        ASSERT_EQ(session_->MakeGameWideState(), "");
        ASSERT_EQ(session_->StartMatch({mode, stage, level, scene}), "");
        matchStart_ = session_->matchStart();
    }

    // Frames of FRAME_TIME real seconds; every check comes after a whole frame.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            backend_->RunFrames(1);
            AfterFrame();
        }
    }
    void RunFor(float seconds) {
        backend_->RunUntil([&] { return AfterFrame(), false; }, seconds);
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        return backend_->RunUntil([&] { return AfterFrame(), done(); }, maxSeconds);
    }
    // Headless runs have no player to pick a level-up reward: with this set, the wave-clear
    // choice is closed (no pick) right after the frame it opened in.
    bool skipWaveClear = false;
    // Game seconds since the scene became active.
    double MatchTime() const { return engine::Time::time() - matchStart_; }

    Quarlow::TowerDefense::MonsterSpawner* Spawner() const {
        return world().FindObjectOfType<Quarlow::TowerDefense::MonsterSpawner>(true);
    }
    std::vector<Quarlow::TowerDefense::SubSpawner*> Groups() const {
        return world().FindObjectsOfType<Quarlow::TowerDefense::SubSpawner>(true);
    }
    // The spawn group made for the entry of this monster kind (the latest, if several).
    Quarlow::TowerDefense::SubSpawner* GroupOf(int monsterId) const {
        Quarlow::TowerDefense::SubSpawner* found = nullptr;
        for (auto* g : Groups())
            if (g->waveData.MonsterObjectData &&
                g->waveData.MonsterObjectData->MonsterId == monsterId)
                found = g;
        return found;
    }
    // Monsters on the field (active), in creation order.
    std::vector<Quarlow::TowerDefense::Monster*> ActiveMonsters() const {
        return world().FindObjectsOfType<Quarlow::TowerDefense::Monster>();
    }
    std::vector<Quarlow::TowerDefense::Monster*> ActiveMonstersOf(
        const Quarlow::TowerDefense::SubSpawner* group) const {
        std::vector<Quarlow::TowerDefense::Monster*> out;
        for (auto* m : ActiveMonsters())
            if (m->gameObject()->parent() == group->gameObject()) out.push_back(m);
        return out;
    }
    // Deals a monster more damage than its health: it dies as if the tower had shot it.
    static void Kill(Quarlow::TowerDefense::Monster* monster) {
        monster->CharacterAttacked(monster->Health() + monster->MaxHealth() + 1);
    }

    void AfterFrame() {
        if (!skipWaveClear) return;
        Quarlow::UI::PopupManager* popups = Quarlow::UI::PopupManager::Instance.Get();
        if (popups && popups->IsPopupShown(Quarlow::UI::PopupType::WaveClear))
            popups->CloseAllPopup();
    }

    engine::World& world() const { return session_->world(); }
    engine::content::ContentDatabase& db() const { return session_->content(); }
    brindle_app::GameSession& session() const { return *session_; }

    engine::LogCapture log_;
    std::filesystem::path saveDir_;
    std::unique_ptr<brindle_app::GameSession> session_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
    double matchStart_ = 0;
};

}  // namespace gameplay_fixture
