#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Character.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/WeakRef.h"

namespace engine {
class Figure;
struct FigureTrackEntry;
class Collider;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class MonsterData;
class MonsterRange;
class Tower;
class SubTower;
class SummonUnit;

// An enemy: walks left to the tower and attacks what enters its range (a summoned unit first,
// then a sub-tower, then the tower); announces its death and goes back to its pool.
class Monster : public Character,
                public GameEventListener<BossKilledEvent>,
                public GameEventListener<PlayerTowerDestroyedEvent> {
public:
    // Turned on every walking step: first after the fighter's own fields.
    engine::Figure* skeleton = nullptr;
    // The data it was spawned from; monsters raised by skills carry it on their template.
    const MonsterData* monsterData = nullptr;
    std::string monsterSprite;
    MonsterRange* monsterRange = nullptr;
    engine::WeakRef<Tower> targetTower;
    engine::WeakRef<Tower> moveTargetTower;
    engine::WeakRef<SubTower> subTower;
    engine::WeakRef<SummonUnit> targetSummon;
    bool isBoss = false;
    bool isAttackSummon = false;
    bool isPlayerTowerDestroyed = false;
    std::vector<engine::WeakRef<engine::GameObject>> bulletObjects;

    bool IsFly() const;
    bool IsBoss() const { return isBoss; }
    Tower* TargetTower() const { return targetTower.Get(); }
    Tower* MoveTargetTower() const { return moveTargetTower.Get(); }
    bool CanBeTargeted() const { return characterStats.CanBeTargeted; }

    void Initialization(const MonsterData* data, Tower* tower, bool boss);
    void Initialization(Tower* tower, bool boss);
    void CharacterMoveToTarget(Tower* tower);
    void MonsterAttack(Tower* towerScript);
    void MonsterAttack(SubTower* towerScript);
    void RegisterAttacker(SummonUnit* summonUnit);
    void RemoveTargetTower(const Tower* tower);
    void RemoveTargetSubTower(const SubTower* tower);
    void RemoveTargetSummon(const SummonUnit* summonUnit);

    void OnEvent(BossKilledEvent e) override;
    void OnEvent(PlayerTowerDestroyedEvent e) override;
    virtual std::string_view AttackMeleeAnimation() const;
    virtual std::string_view AttackRangeAnimation() const;
    virtual std::string_view MoveAnimation() const;
    virtual void MoveAnimationComplete(engine::FigureTrackEntry& /*entry*/) {}
    virtual void AttackMeleeAnimationComplete(engine::FigureTrackEntry& /*entry*/) {}
    virtual void AttackTower();
    virtual void AttackRangeAnimationComplete(engine::FigureTrackEntry& /*entry*/) {}
    virtual void AttackSummonUnit();
    virtual void SpawnBullet(bool attackSummon);
    virtual void Monster_Complete(engine::FigureTrackEntry& entry);
    virtual void PlayAppearSound() {}
    virtual void PlayDieSound() {}
    virtual void PlayAttackSound();

    void OnEnable() override;
    void OnDisable() override;
    void CharacterAttacked(int dam) override;
    void UnitOutOfHealth() override;
    float GetAttackSpeed() override;
    void Idle() override;
    void Move() override;
    void Attack() override;
    void CancelAttack() override;
    void ChangeToMoveState() override;
    void ChangeToAttackState() override;
    void ChangeToDieState() override;
    void OnTriggerEnter(engine::Collider& /*other*/) override {}

protected:
    bool IsRanged() const { return !bulletObject.empty(); }
    // Turns the figure toward a point: mirrored when it lies to the right.
    void FaceTowards(engine::Vec3 point);
    void PlayOnce(std::string_view animation);
    // The monster's own body area on its root object.
    engine::Collider* BodyCollider() const;
    // Drops targets whose objects are gone or inactive.
    void ForgetInactiveTargets();
    // The campaign's rules apply (boss death ends the level).
    static bool IsCampaign();
    void OutOfHealthWithoutHit() override;
    static void PlayCharacterSound(std::string_view name);
    static void PlayRandomCharacterSound(std::initializer_list<std::string_view> names);

private:
    // Its health was taken by the boss's death.
    bool clearedByBossDeath_ = false;
};

}  // namespace Quarlow::TowerDefense
