#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

class Tower;

// The link from the skill rules to the player's tower.
class TowerManager : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<TowerManager> Instance;

    engine::WeakRef<Tower> baseTower;

    void Awake() override;
    void OnDestroy() override;

    // Applies a stat boost's changes for the pick that takes the skill from `level` (0: a
    // one-time pick, 1: the first pick) to the next: later picks read their amount from
    // LevelUpStats.
    void ChangeTowerStats(const std::vector<SkillModifyStatsData>& stats, int level);
    void AddNewTowerSkill(const SkillData* skill);
    Stats GetStatsForSubTower() const;
    Tower* CurrentTower() const { return baseTower.Get(); }
    void AddTowerPreGame(const Stats& stats);

    // The amount a pick applies (see ChangeTowerStats); bad content falls back to Amount.
    static float AmountForLevel(const SkillModifyStatsData& change, int level);
};

}  // namespace Quarlow::TowerDefense
