#pragma once

#include <string>
#include <vector>

#include "core/AbilityTreeData.h"
#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

// The bought ability-tree entries of the run: their stats folded into one block that every battle
// tower receives a second after its scene opens, and the behaviour objects of the custom entries.
// Made once the save has loaded; it lives to the end of the run.
class AbilityTreeManager : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<AbilityTreeManager> Instance;
    static constexpr float TOWER_STATS_DELAY = 1;

    Stats UpgradeStats = EmptyStats();
    std::vector<AbilityUpgradeStats> ExtraUpgradeStats;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddStats(CharacterStats characterStats, float amount, bool isPercent);
    // The custom object, as a child of the manager so that it lives as long.
    engine::GameObject* AddCustom(const engine::content::TemplateRef& customAbility);
    void AddExtraUpgradeStats(const AbilityUpgradeStats& abilityUpgradeStats);
    void UpdateStats();
    void AddStatsToTower();

    // Folds the player's bought entries in; the first frame does it once per run.
    void RebuildFromPlayer();

private:
    static Stats EmptyStats();

    int sceneListener_ = 0;
    bool built_ = false;
};

}  // namespace Quarlow::TowerDefense
