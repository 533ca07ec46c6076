#pragma once

#include <vector>

#include "battle/SummonUnit.h"

namespace engine {
class BoxCollider;
class Collider;
}  // namespace engine

namespace Quarlow::TowerDefense {

// A summoned building: never targetable and without a state machine; monsters that touch it
// set it off (one-time explosives) or are drained while they stand on it.
class SummonBuilding : public SummonUnit {
public:
    engine::BoxCollider* boxCollider = nullptr;
    // Its own copy of the stats it was placed with.
    Stats buildingData;
    bool isExploded = false;
    // The ExtraObjectScale last applied to the upscaled parts.
    engine::Vec3 previousScale{0, 0, 0};

    virtual void PlayBuildingDestroySound() {}
    virtual void PlayBuildingAppearSound() {}

    void OnEnable() override;
    void Initialization(const SkillSummonUnit& summonUnit, SummonOwner* skillSlot,
                        const Stats& unitStats) override;
    void ResetData() override;
    void FixedUpdate() override {}
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    static constexpr const char* HIDE_BUILDING = "HideBuilding";

    // The monster behind a collider tagged "Monster", or null.
    static Monster* MonsterOf(engine::Collider& other);
    // One hit of the building's own attack, counted for its skill.
    void Hit(Monster* monster, int dam);
    // Sets the building off on this monster: the hit, the slot's countdown, the effect, and the
    // building's end once the effect has played.
    void Explode(Monster* monster);
    // Lowers the monster's regeneration by the building's attack until it steps off.
    void Drain(Monster* monster);
    // Burns every monster of the list at each BURN_TICK of `damTimer`.
    void BurnTick(const std::vector<engine::WeakRef<Monster>>& monsters, float& damTimer);
    // The level-up look: the contact box as wide as the area stat, the parts scaled to the stat.
    void ApplyLevelSize();
    void HideEffects();

private:
    // Monsters drained and not yet given back, one entry per drain.
    std::vector<engine::WeakRef<Monster>> drainedMonsters;
};

}  // namespace Quarlow::TowerDefense
