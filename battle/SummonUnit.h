#pragma once

#include <optional>
#include <string>
#include <vector>

#include "battle/Character.h"
#include "battle/ObjectPool.h"
#include "battle/SkillData.h"
#include "battle/SummonOwner.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace engine {
class Effect;
class Figure;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Monster;

class SummonGroupPoint;
class SummonUnitDetectedRange;
class SummonUnitRange;

// A player-side fighter placed by a summon skill: rallies at a group point, walks to the monsters
// it is sent to and hits or shoots the ones in its attack area. Monsters attack it when its base
// stats say it can be targeted. At death it is switched off and its slot brings it back later.
class SummonUnit : public Character, public GameEventListener<MonsterKilledEvent> {
public:
    // Closer than this along x counts as arrived.
    static constexpr float ARRIVE_DISTANCE = 0.1f;
    // Height of the detection area.
    static constexpr float DETECT_HEIGHT = 10;

    SkillSummonUnit unitData;
    // The picture's name, as the front end names it.
    std::string unitSprite;
    SummonUnitRange* unitRange = nullptr;
    SummonUnitDetectedRange* detectRange = nullptr;
    // Monsters it knows about: in its attack area or detected.
    std::vector<engine::WeakRef<Monster>> targetMonsters;
    engine::WeakRef<Monster> currentTarget;
    // The monster its group point sent it to.
    engine::WeakRef<Monster> assignTarget;
    engine::WeakRef<SummonOwner> skillSlotSummon;
    // Where it stood when initialised; it comes back there.
    engine::Vec3 startPos;
    // Its base stats (a copy of the skill's); none until it is initialised.
    std::optional<Stats> unitStats;
    // Faces right unless mirrored.
    engine::Figure* skeleton = nullptr;
    // Parts that grow by the stats' ExtraObjectScale.
    std::vector<engine::GameObject*> upscaleObjects;
    // Destination of its last walk order.
    engine::Vec3 targetLocation;
    engine::Vec3 currentMoveDirection{1, 0, 0};
    engine::WeakRef<SummonGroupPoint> summonGroup;
    engine::Effect* vfxObject = nullptr;
    // Shown instead of vfxObject above the last regular skill level.
    engine::Effect* hiddenVFXObject = nullptr;
    int currentLevel = 1;

    bool CanBeTargeted() const { return unitStats && unitStats->CanBeTargeted; }

    void OnEvent(MonsterKilledEvent e) override;
    virtual void Initialization(const SkillSummonUnit& summonUnit, SummonOwner* skillSlot,
                                const Stats& unitStats);
    // Wears the slot's skin when the figure has it.
    virtual void SetupSkin();
    // Brings a fallen unit back where it started, at full base health.
    virtual void ResetData();
    virtual void UpdateStats(const SkillData& skillData, int level);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void CharacterAttacked(int dam) override;
    void UnitOutOfHealth() override;
    void Move() override;
    void Attack() override;
    void Die() override;
    void ChangeToMoveState() override;
    void ChangeToAttackState() override;
    void ChangeToDieState() override;
    void ChangeStateToIdle() override;

    // Walk orders from the group point.
    void MoveUnitToPoint(engine::Vec3 movePos);
    void MoveToAttackThisMonster(Monster* monster);
    void StopMovingToAttackThisMonster(Monster* monster);
    // From the attack area (enter and exit) and the detection area.
    void UnitAttack(Monster* monster);
    void CharacterMoveToTarget(Monster* monster);
    void RemoveUnit(Monster* monster);

    const ObjectPool& BulletPool() const { return bulletPool_; }

protected:
    bool IsShooter() const { return !bulletObject.empty(); }
    bool IsBusy() const {
        return currentState == CharacterAnimationState::Attack ||
               currentState == CharacterAnimationState::Die;
    }
    // Skill id under which its hits are counted.
    int SourceSkillId() const;
    void AttackMonster();
    void ShootAt(Monster* target);
    void Face(engine::Vec3 point);
    // Adds the stats' ExtraObjectScale to every upscaled part.
    void GrowParts(engine::Vec3 extra);
    // The monster stands inside the attack area now.
    bool InReach(const Monster* monster) const;
    void EndWalk();
    void PlayIdleLook();

    // Its shots, reused once they have landed.
    ObjectPool bulletPool_;
};

}  // namespace Quarlow::TowerDefense
