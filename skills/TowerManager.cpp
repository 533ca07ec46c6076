/*
 * Carries skill picks over to the tower held in baseTower: stat boosts, new tower skills and
 * pre-game stats go in, and stats for sub-towers come out. The tower is held weakly, so each
 * method looks it up again and copes with its absence.
 */
#include "skills/TowerManager.h"

#include <string>

#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

thread_local engine::WeakRef<TowerManager> TowerManager::Instance;

void TowerManager::Awake() {
    Instance = this;
}

void TowerManager::OnDestroy() {
    // A later manager may have taken Instance over in its Awake; the older one must not clear it.
    if (Instance.Get() == this) Instance.Reset();
}

// Levels 0 and 1 use Amount. From level 2 on the index is level - 1, so level 3 reads
// LevelUpStats[2]; with only two entries there it warns and uses Amount.
float TowerManager::AmountForLevel(const SkillModifyStatsData& change, int level) {
    if (level <= 1) return change.Amount;
    const auto index = static_cast<std::size_t>(level - 1);
    if (index >= change.LevelUpStats.size()) {
        engine::Log::Warning("Stat boost has no amount for level " + std::to_string(level) +
                             "; its first amount is used");
        return change.Amount;
    }
    return change.LevelUpStats[index];
}

void TowerManager::ChangeTowerStats(const std::vector<SkillModifyStatsData>& stats, int level) {
    Tower* tower = baseTower.Get();
    if (!tower) {
        engine::Log::Warning("TowerManager has no tower; the stat boost is lost");
        return;
    }
    // The heal or power-up call is made for each change, so a boost with three changes makes
    // three.
    for (const SkillModifyStatsData& change : stats) {
        if (change.ModifyStats == CharacterStats::Health) {
            tower->UseHealSkill();
        } else {
            tower->UsePowerUpSkill();
        }
        tower->ModifyStats(change.ModifyStats, AmountForLevel(change, level), change.IsPercent);
    }
}

void TowerManager::AddNewTowerSkill(const SkillData* skill) {
    if (Tower* tower = baseTower.Get()) {
        tower->AddLinkedTower(skill);
    } else {
        engine::Log::Warning("TowerManager has no tower; the skill gets no slot");
    }
}

Stats TowerManager::GetStatsForSubTower() const {
    const Tower* tower = baseTower.Get();
    return tower ? CommonFunction::CloneSubTowerStats(tower->TowerStats()) : Stats{};
}

void TowerManager::AddTowerPreGame(const Stats& stats) {
    if (Tower* tower = baseTower.Get()) tower->CombineTowerStats(stats);
}

}  // namespace Quarlow::TowerDefense
