#pragma once

// A battle scene loaded from content and run headless, for the fight benchmarks: the shipped (or
// any) content, started through the game's session without a save, and frames with the level-up
// choice closed as a player-less run must.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "battle/Tower.h"
#include "engine/Time.h"
#include "match/MonsterSpawner.h"
#include "ui/PopupManager.h"

namespace fight_bench {

inline constexpr float MATCH_FRAME = 1.0f / 60.0f;

// Peak resident set of this process so far, in KiB (VmHWM); -1 when unreadable.
inline long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

class FightScene {
public:
    explicit FightScene(std::uint64_t seed = 7)
        : saveDir_(
              std::filesystem::temp_directory_path() /
              ("brindle-fight-bench-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          session_(std::make_unique<brindle_app::GameSession>(
              brindle_app::SessionOptions{seed, saveDir_.string()})) {}
    ~FightScene() {
        session_.reset();
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
    FightScene(const FightScene&) = delete;
    FightScene& operator=(const FightScene&) = delete;

    // Every .json under the roots (later roots win on equal paths), then `overrides`.
    // Returns the number of problems the loader reported.
    std::size_t Load(const std::vector<std::string>& roots,
                     const std::map<std::string, std::string>& overrides = {}) {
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
        session_->LoadContent(files);
        return db().problems().size();
    }

    // The game-wide state, the selected level, and the battle scene with its first frame run.
    // False when the scene did not come up.
    bool Start(Quarlow::TowerDefense::GameMode mode, int stage, int level,
               const std::string& scene = "Gameplay") {
        if (!session_->MakeGameWideState().empty()) return false;
        return session_->StartMatch({mode, stage, level, scene}).empty();
    }

    // One frame of `seconds` real time; a level-up choice that opened in it is closed unpicked.
    void Frame(float seconds) {
        world().Frame(seconds);
        CloseWaveClear();
    }
    void CloseWaveClear() {
        Quarlow::UI::PopupManager* popups = Quarlow::UI::PopupManager::Instance.Get();
        if (popups && popups->IsPopupShown(Quarlow::UI::PopupType::WaveClear)) {
            popups->CloseAllPopup();
            ++wavesClosed_;
        }
    }
    bool PopupShown(Quarlow::UI::PopupType type) const {
        Quarlow::UI::PopupManager* popups = Quarlow::UI::PopupManager::Instance.Get();
        return popups && popups->IsPopupShown(type);
    }

    // The tower cannot fall: its health is out of reach of any wave.
    Quarlow::TowerDefense::Tower* HoldTower() {
        Quarlow::TowerDefense::Tower* tower = TheTower();
        if (tower) tower->towerStats.MaxHealth = tower->towerStats.Health = 1000000000;
        return tower;
    }

    Quarlow::TowerDefense::Tower* TheTower() const {
        return world().FindObjectOfType<Quarlow::TowerDefense::Tower>();
    }
    Quarlow::TowerDefense::MonsterSpawner* Spawner() const {
        return world().FindObjectOfType<Quarlow::TowerDefense::MonsterSpawner>(true);
    }
    double MatchTime() const { return engine::Time::time() - session_->matchStart(); }
    int WavesClosed() const { return wavesClosed_; }

    engine::World& world() const { return session_->world(); }
    engine::content::ContentDatabase& db() const { return session_->content(); }

private:
    std::filesystem::path saveDir_;
    std::unique_ptr<brindle_app::GameSession> session_;
    int wavesClosed_ = 0;
};

}  // namespace fight_bench
