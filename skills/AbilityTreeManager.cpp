/*
 * Gathers the stats of the run's bought ability-tree entries and hands them to the battle towers.
 * Start walks the ability list once, looks up the player's record of each entry, and either adds
 * its amount to UpgradeStats or makes its custom object. Custom objects may add boosts through
 * AddExtraUpgradeStats, followed by UpdateStats. Each change into the gameplay scene schedules a
 * delayed AddStatsToTower. The arithmetic is left to AbilityTreeRules; this class holds the state
 * it works on.
 */
#include "skills/AbilityTreeManager.h"

#include "core/AbilityTreeRules.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "skills/TowerManager.h"

namespace Quarlow::TowerDefense {

namespace {
constexpr const char* ADD_STATS_TO_TOWER = "AddStatsToTower";
}

thread_local engine::WeakRef<AbilityTreeManager> AbilityTreeManager::Instance;

Stats AbilityTreeManager::EmptyStats() {
    return AbilityTreeRules::EmptyUpgradeStats();
}

void AbilityTreeManager::Awake() {
    // A second manager destroys itself before it takes a listener, so its sceneListener_ stays 0
    // and the live Instance is untouched.
    if (AbilityTreeManager* live = Instance.Get(); live && live != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    engine::WeakRef<AbilityTreeManager> self(this);
    sceneListener_ = world().scenes().AddActiveSceneChangedListener(
        [self](const std::string&, const std::string& to) {
            AbilityTreeManager* m = self.Get();
            if (!m) return;
            // A battle left within its first second must not hand its stats to the next one.
            m->CancelInvoke(ADD_STATS_TO_TOWER);
            // If a battle is left after half a second and another opens, the first call is already
            // cancelled and one call comes a full second after the second opening.
            if (to == STATIC_VALUE::GAMEPLAY_SCENE)
                m->Invoke(ADD_STATS_TO_TOWER, TOWER_STATS_DELAY, [self] {
                    if (AbilityTreeManager* mm = self.Get()) mm->AddStatsToTower();
                });
        });
}

void AbilityTreeManager::Start() {
    RebuildFromPlayer();
}

void AbilityTreeManager::OnDestroy() {
    if (sceneListener_ != 0) world().scenes().RemoveActiveSceneChangedListener(sceneListener_);
    sceneListener_ = 0;
    if (Instance.Get() == this) Instance.Reset();
}

void AbilityTreeManager::RebuildFromPlayer() {
    if (built_) return;
    // Set before the lookups, so GameData and PlayerResources must be in place by the first call;
    // later calls return at once.
    built_ = true;
    const GameData* game = GameData::Instance.Get();
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (!game || !game->AbilityTreeList || !player) return;
    for (const AbilityTree& group : game->AbilityTreeList->AbilityTreeDatas) {
        for (const AbilityTreeData& data : group.Abilities) {
            const AbilityTreeUpgraded* record =
                AbilityTreeRules::FindRecord(*player, data.AbilityId);
            // No record means the player has nothing of this entry.
            if (!record) continue;
            if (data.AbilityType == AbilityType::Custom) {
                AddCustom(data.CustomAbility);
            } else if (float amount = 0; AbilityTreeRules::BoughtAmount(data, *record, amount)) {
                // BoughtAmount both decides whether the entry counts and fills in the amount,
                // which is added as a flat value.
                AddStats(data.AbilityStats, amount, false);
            }
        }
    }
}

void AbilityTreeManager::AddStats(CharacterStats characterStats, float amount, bool isPercent) {
    AbilityTreeRules::AddStats(UpgradeStats, ExtraUpgradeStats, characterStats, amount, isPercent);
}

engine::GameObject* AbilityTreeManager::AddCustom(
    const engine::content::TemplateRef& customAbility) {
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (customAbility.empty() || !db) {
        engine::Log::Warning("An ability-tree entry has no custom object to make");
        return nullptr;
    }
    // As a child of an object that survives scene loads, the custom object keeps hearing scene
    // changes for the whole run.
    return db->Instantiate(customAbility.id, gameObject());
}

void AbilityTreeManager::AddExtraUpgradeStats(const AbilityUpgradeStats& abilityUpgradeStats) {
    // Only stored here; the caller runs UpdateStats once its last boost is in.
    ExtraUpgradeStats.push_back(abilityUpgradeStats);
}

void AbilityTreeManager::UpdateStats() {
    AbilityTreeRules::UpdateStats(UpgradeStats, ExtraUpgradeStats);
}

void AbilityTreeManager::AddStatsToTower() {
    if (TowerManager* towers = TowerManager::Instance.Get()) towers->AddTowerPreGame(UpgradeStats);
}

}  // namespace Quarlow::TowerDefense
