/*
 * Tells the content loader which fields of the sub-tower and its range area can be authored, and
 * registers both types under the names that content uses for them.
 */
#include "battle/SubTowerContent.h"

#include <mutex>

#include "battle/BattleContent.h"
#include "battle/SubTower.h"
#include "battle/SubTowerRange.h"
#include "engine/Figure.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

using engine::content::ComponentRegistry;
using engine::content::Schema;

void Describe(Schema<SubTower>& s) {
    s.Field("towerRange", &SubTower::towerRange).Required();
    s.Field("bulletSpawnList", &SubTower::bulletSpawnList).NonEmpty();
    // Optional: SubTower tests it for null before each use.
    s.Field("skeleton", &SubTower::skeleton);
    s.Field("TargetPoint", &SubTower::TargetPoint);
    // Given by the slot when it builds the sub-tower; an authored one serves a hand-placed one.
    s.Field("towerBullet", &SubTower::towerBullet);
    // May stay empty; the health bar then sits at the sub-tower's own position.
    s.Field("healthBarPosTransform", &SubTower::healthBarPosTransform);
}

void Describe(Schema<SubTowerRange>& s) {
    s.Inherit<TowerRange>();
    // When left out, OnEnable looks for a SubTower in the parents.
    s.Field("subTower", &SubTowerRange::subTower);
}

void RegisterSubTowerContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        ComponentRegistry::Register<SubTower>("SubTower");
        ComponentRegistry::Register<SubTowerRange>("SubTowerRange");
    });
}

}  // namespace Quarlow::TowerDefense
