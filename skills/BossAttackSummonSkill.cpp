/*
 * Calls monsters to the ground below the boss. Initialization offers the slot to the boss right
 * after the base setup, and SkillUsing takes each listed unit from the field pool and aims it at
 * the boss's tower.
 */
#include "skills/BossAttackSummonSkill.h"

#include "battle/Boss.h"
#include "battle/FieldMonsterPool.h"
#include "core/IngameGlobalData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

void BossAttackSummonSkill::Initialization(Boss* owner, engine::Figure* figure) {
    BossSkillSlot::Initialization(owner, figure);
    if (owner) owner->UseSkill(this);
}

void BossAttackSummonSkill::SkillUsing() {
    Boss* owner = boss.Get();
    if (owner && skillData) {
        // The boss's own height serves only when the battle has no ground transform.
        float groundY = owner->transform().position().y;
        if (IngameGlobalData* data = IngameGlobalData::Instance.Get();
            data && data->GroundTransform)
            groundY = data->GroundTransform->position().y;
        const engine::Vec3 feet{owner->transform().position().x, groundY, 0};
        FieldMonsterPool& pool = FieldMonsterPool::Of(*this);
        for (const SkillSummonUnit& unit : skillData->SummonUnits) {
            engine::GameObject* obj = pool.Take(unit.UnitObject, feet);
            if (!obj) continue;
            Monster* monster = obj->GetComponent<Monster>();
            if (!monster) {
                engine::Log::Warning("Boss summon " + unit.UnitObject.id + " is not a monster");
                engine::Destroy(obj);
                continue;
            }
            Tower* target = owner->TargetTower();
            if (!target) target = owner->MoveTargetTower();
            monster->Initialization(target, false);
            // Set again so that the monster starts at the feet whatever Initialization did to its
            // position.
            obj->transform().SetPosition(feet);
        }
    }
    // Outside the check, so the use ends even when nothing was summoned.
    FinishUse();
}

}  // namespace Quarlow::TowerDefense
