#pragma once

#include <string>
#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::TowerDefense {

// What one source did to the monsters over the match: the tower's own shots (and everything else
// without a skill, source 0), a skill by its id, or the field the boss's death cleared.
struct SourceStats {
    int source = 0;
    std::string name;
    // The skill's icon sprite; a fixed sprite name for the tower and the cleared field.
    std::string icon;
    long long damage = 0;
    int hits = 0;
    int kills = 0;
};

// The match so far, as the simulator prints it and the stats screen shows it.
struct MatchStats {
    double seconds = 0;
    int gold = 0;
    int towerLevel = 0;
    int kills = 0;
    // In source order: the cleared field, the tower, then skills by id.
    std::vector<SourceStats> sources;
};

// The match's running tally, one per battle scene: it starts the damage ledger afresh when the
// match starts, counts the kills and reads the gold counter and the tower when asked.
class MatchTally : public engine::Behaviour, public GameEventListener<MonsterKilledEvent> {
public:
    static thread_local engine::WeakRef<MatchTally> Current;

    static constexpr const char* TOWER_NAME = "tower and others";
    static constexpr const char* FIELD_CLEARED_NAME = "field cleared at the boss's death";
    static constexpr const char* TOWER_ICON = "stats_tower";
    static constexpr const char* FIELD_CLEARED_ICON = "stats_field_cleared";

    static void Describe(engine::content::Schema<MatchTally>& s);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnEvent(MonsterKilledEvent e) override;

    // Starts the match's clock, kill count and damage ledger now; Start does it unless it was
    // done already.
    void Begin();
    // Game seconds since the match started.
    double Seconds() const;
    int Kills() const { return kills_; }
    // The gold earned so far, 0 without a gold counter.
    int Gold() const;
    // The tower's level, 0 without a tower.
    int TowerLevel() const;
    MatchStats Snapshot() const;

private:
    double start_ = 0;
    int kills_ = 0;
    bool begun_ = false;
    bool listening_ = false;
};

}  // namespace Quarlow::TowerDefense
