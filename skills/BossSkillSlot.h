#pragma once

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "skills/SkillData.h"

namespace engine {
class BoxCollider;
class Figure;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Boss;

// Base of a boss's skill slots. The boss creates one per skill and reports its attacks to it.
// The slot kinds and their turn-taking cycle come with the boss skills; this base keeps its owner
// and the skill and lets every kind answer the boss's calls.
class BossSkillSlot : public engine::Behaviour {
public:
    engine::BoxCollider* boxCollider = nullptr;
    engine::WeakRef<Boss> boss;
    float skillCooldown = 0;
    SkillStates currentSkillState = SkillStates::SkillQueue;
    // Set in the slot's template and used as is.
    const SkillData* skillData = nullptr;
    engine::Figure* skeletonAnimation = nullptr;

    virtual void Initialization(Boss* owner, engine::Figure* figure);
    // One attack of the boss; kinds that reload by attacks count it.
    virtual void UnitAttack() {}
    // One hit taken by the boss; kinds that reload by hits count it.
    virtual void UnitHitted() {}
};

}  // namespace Quarlow::TowerDefense
