#pragma once

#include <vector>

#include "battle/FightViews.h"
#include "battle/RangeShooter.h"
#include "battle/SummonOwner.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"

namespace engine {
class BoxCollider;
class Figure;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Bullet;
class Monster;
struct SkillData;

// A small targetable tower a summon skill builds on the field. It shoots the closest monster in
// its range with fresh bullets, grows a stage with every level of its skill, and when it falls
// its slot rebuilds it after the skill's reload. Monsters attack it before the main tower.
class SubTower : public RangeShooter, public GameEventListener<MonsterKilledEvent> {
public:
    Stats towerStats;
    std::vector<engine::WeakRef<Monster>> attackingCharacter;
    engine::BoxCollider* towerRange = nullptr;
    engine::Transform* bulletSpawnTransform = nullptr;
    // 0: start point of the first stage; 1: from the second stage on.
    std::vector<engine::Transform*> bulletSpawnList;
    engine::Figure* skeleton = nullptr;
    engine::Transform* TargetPoint = nullptr;
    float currentEXP = 0;
    float timer = 0;
    int currentSprite = -1;
    engine::content::TemplateRef towerBullet;
    engine::WeakRef<SummonOwner> slotSummon;
    engine::WeakRef<HealthBarView> towerHealthBar;
    // Health-bar anchor per stage: index stage + 1, the last one for every later stage.
    std::vector<engine::Transform*> healthBarPosTransform;

    const Stats& TowerStats() const { return towerStats; }

    void Initialization(const Stats& stats, SummonOwner* skillSlotSummon,
                        const engine::content::TemplateRef& bullet);
    void Initialization(const Stats& stats);
    void ResetData();
    void SubTowerLevelUp();
    void UpdateStats(const SkillData& skillData, int level);

    void RegisterAttacker(Monster* monster);
    void Attacked(int dam);

    void CopyTowerStats(const Stats& stats);
    void SetupSkeleton();
    void UpdateTowerLook();
    void AttackTarget() override;
    void SpawnBullet();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnEvent(MonsterKilledEvent e) override;

    // Bullets fired and not yet released (they are destroyed once spent).
    std::size_t BulletsInPlay() const { return firedBullets_.size(); }
    const std::vector<engine::WeakRef<Bullet>>& FiredBullets() const { return firedBullets_; }

private:
    float AttackPeriod() const override;
    void ResizeRange();
    void Fall();
    bool HasHealthBar() const;
    engine::Vec3 HealthBarAnchor() const;
    engine::Transform* SpawnPoint(std::size_t index) const;
    void FireBullet(Monster* target);
    // Destroys the bullets that have landed or hit; `all` takes those still flying too.
    void ReleaseBullets(bool all);

    std::vector<engine::WeakRef<Bullet>> firedBullets_;
};

}  // namespace Quarlow::TowerDefense
