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
// policy, and keeps the tally of what happened.
class MatchWatch : public GameEventListener<MonsterKilledEvent>,
                   public GameEventListener<BossKilledEvent>,
                   public GameEventListener<TowerLossHealthEvent>,
                   public GameEventListener<IsOutOfExtraTimeEvent>,
                   public GameEventListener<BossEncounterUIEvent>,
                   public GameEventListener<PlayerTowerDestroyedEvent> {
public:
    MatchWatch(engine::World& world, SimPolicy& policy, const SimOptions& options);
    ~MatchWatch() override;
    MatchWatch(const MatchWatch&) = delete;
    MatchWatch& operator=(const MatchWatch&) = delete;

    // Runs until the match ends or `maxSeconds` of game time have passed.
    void Play(double maxSeconds, SimResult& result);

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
    std::vector<SimOffer> ReadOffers() const;
    void Progress(double mark);
    void Fill(SimResult& result) const;
    Quarlow::TowerDefense::Tower* FindTower() const;

    engine::World& world_;
    SimPolicy& policy_;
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
    // The next of `options_.replay` to play.
    std::size_t nextInput_ = 0;
};

}  // namespace brindle_app
