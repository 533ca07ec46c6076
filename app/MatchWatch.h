#pragma once

#include <string>
#include <vector>

#include "app/MatchRunner.h"
#include "app/SimPolicy.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/WeakRef.h"
#include "match/MatchTally.h"

namespace engine {
class World;
}
namespace Quarlow::TowerDefense {
class MonsterSpawner;
class Tower;
}  // namespace Quarlow::TowerDefense

namespace brindle_app {

// Plays a loaded battle scene to its end: runs the frames, answers every level-up choice by the
// policy (or plays a replay's inputs, or lets the player answer and records what they press), and
// keeps the tally of what happened.
class MatchWatch : public GameEventListener<MonsterKilledEvent>,
                   public GameEventListener<BossKilledEvent>,
                   public GameEventListener<TowerLossHealthEvent>,
                   public GameEventListener<IsOutOfExtraTimeEvent>,
                   public GameEventListener<BossEncounterUIEvent>,
                   public GameEventListener<PlayerTowerDestroyedEvent> {
public:
    // Without a policy the player answers (in the window), and Pressed records what they do.
    MatchWatch(engine::World& world, SimPolicy* policy, const SimOptions& options);
    ~MatchWatch() override;
    MatchWatch(const MatchWatch&) = delete;
    MatchWatch& operator=(const MatchWatch&) = delete;

    // Runs until the match ends or `maxSeconds` of game time have passed.
    void Play(double maxSeconds, SimResult& result);
    // One frame of it; true once the match has ended, with `result` filled.
    bool Step(double maxSeconds, SimResult& result);
    // The player pressed this button (between frames): a level-up card, the speed switch or the
    // hero's skill go into the replay.
    void Pressed(const std::string& button, SimResult& result);
    bool ended() const { return ended_; }
    // The match's scene went away before the match ended: there is no result.
    bool left() const { return left_; }

    void OnEvent(MonsterKilledEvent e) override;
    void OnEvent(BossKilledEvent e) override;
    void OnEvent(TowerLossHealthEvent e) override;
    void OnEvent(IsOutOfExtraTimeEvent e) override;
    void OnEvent(BossEncounterUIEvent e) override;
    void OnEvent(PlayerTowerDestroyedEvent e) override;

private:
    Quarlow::TowerDefense::MatchTally& Tally() const;
    double Now() const;
    void Note(const std::string& text);
    // The outcome once the match has ended, else empty.
    std::string Outcome() const;
    void AnswerLevelUp(SimResult& result);
    // The replay's pick for this level-up: the button to press (empty: close unanswered); false
    // with `result.replayError` when the replay has no pick here.
    bool ReplayedPick(SimResult& result, std::string& button);
    void PressSpeed(SimResult& result);
    // The replay's inputs due at this step, in order (at most one level-up answer a frame);
    // false with `result.replayError` when one cannot be played.
    bool PlayDueInputs(SimResult& result);
    void RecordInput(const std::string& kind, const std::string& button, int skillId, int speed,
                     SimResult& result);
    std::vector<SimOffer> ReadOffers() const;
    void Progress(double mark);
    void Fill(SimResult& result) const;
    Quarlow::TowerDefense::Tower* FindTower() const;

    engine::World& world_;
    SimPolicy* policy_;
    const SimOptions& options_;
    Quarlow::TowerDefense::MonsterSpawner* spawner_ = nullptr;
    // The scene's own tally: the one source of the numbers the result and the stats screen show.
    mutable engine::WeakRef<Quarlow::TowerDefense::MatchTally> tally_;
    bool towerHit_ = false;
    bool outOfTime_ = false;
    bool towerFallen_ = false;
    double bossKilledAt_ = -1;
    int lastPass_ = 0;
    SimPickContext context_;
    std::vector<std::string> events_;
    std::uint64_t frame_ = 0;
    // Frames that moved the game on: the replay's clock.
    std::uint64_t step_ = 0;
    double nextProgress_ = 0;
    int pausedFrames_ = 0;
    bool speedSet_ = false;
    bool ended_ = false;
    bool left_ = false;
    int sceneListener_ = 0;
    // Player mode: the level-up offers on show, read before the player's press takes them away.
    std::vector<SimOffer> openOffers_;
    // The next of `options_.replay` to play.
    std::size_t nextInput_ = 0;
};

}  // namespace brindle_app
