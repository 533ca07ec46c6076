/*
 * Binds a slot to its boss and figure, and sets its box width from the skill record.
 */
#include "skills/BossSkillSlot.h"

#include "battle/Boss.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

void BossSkillSlot::Initialization(Boss* owner, engine::Figure* figure) {
    boss = owner;
    skeletonAnimation = figure;
    // If either is null, the box keeps its size.
    if (boxCollider && skillData)
        boxCollider->size = {static_cast<float>(skillData->SkillRange), 10};
}

}  // namespace Quarlow::TowerDefense
