#pragma once

#include <string>
#include <vector>

#include "battle/SummonOwner.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "skills/SkillSlot.h"

namespace Quarlow::TowerDefense {

// A summon skill: keeps its units, drones, buildings or sub-towers on the field, one a second
// when taken, and brings each back a reload after it fell or was used up. Its own state machine
// plays no part.
class SkillSlotSummon : public SkillSlot, public SummonOwner {
public:
    std::vector<engine::WeakRef<engine::GameObject>> spawnedUnit;
    int unitCounter = 0;

    void Start() override;
    void SkillSpawn() override {}
    void LevelUpSkill() override;

    // Creates the next unit of the skill; also the delayed action "SpawnUnit".
    void SpawnUnit();
    // A unit, building or sub-tower of this slot fell or was used up.
    void UnitDestroyed(engine::GameObject* destroyedUnit) override;
    // The delayed action "RespawnUnit".
    void RespawnUnit();
    std::string GetSkinId() const override { return skillData.SummonUnitSkin; }
    int SummonSkillId() const override { return SkillId; }
};

}  // namespace Quarlow::TowerDefense
