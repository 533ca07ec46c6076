/*
 * Joins range shooting, kill events and skill slots in one object. The RangeShooter hooks
 * AttackTarget and AttackPeriod are filled in here, while towerStats is the working copy that
 * picks, damage and recovery all change. Start has to run before those stats mean anything, since
 * it copies them from towerData. Kill events arrive only between OnEnable and OnDisable.
 */
#pragma once

#include <string>
#include <vector>

#include "battle/FightViews.h"
#include "battle/RangeShooter.h"
#include "battle/TowerSkills.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace engine {
class BoxCollider;
class Effect;
class Figure;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Bullet;
class Monster;
struct HeroData;
struct SkillData;

// The player's main building with the hero on top: shoots volleys at the closest monster in
// range, earns EXP and gold from every kill, levels up, carries the skill slots and falls.
class Tower : public RangeShooter,
              public GameEventListener<MonsterKilledEvent>,
              public GameEventListener<BossKilledEvent> {
public:
    static constexpr int BULLET_POOL_SIZE = 50;

    Stats towerStats;
    std::vector<engine::WeakRef<Monster>> attackingCharacter;
    std::vector<engine::WeakRef<TowerSkills>> activeSkill;
    std::vector<engine::WeakRef<TowerSkills>> passiveSkill;
    const HeroData* towerData = nullptr;
    engine::BoxCollider* towerRange = nullptr;
    std::vector<engine::WeakRef<Tower>> linkedTower;
    std::string towerSpriteRender;
    // Its count caps the growth stages.
    std::vector<std::string> towerSpriteList;
    // 0: where bullets start; 1, 2, 3: mount points of tower-upgrade skills.
    std::vector<engine::Transform*> bulletSpawnTransforms;
    // May be null: cooldown picks then still add up in towerStats but reach no slot, and
    // AddLinkedTower does nothing.
    TowerSkills* skillBag = nullptr;
    engine::Figure* skeleton = nullptr;
    engine::Figure* heroSkeleton = nullptr;
    engine::WeakRef<HeroSkillButtonView> skillButton;
    engine::Effect* powerUpVFX = nullptr;
    engine::Effect* healVFX = nullptr;
    engine::Effect* stunVFX = nullptr;
    int currentTowerLevel = 0;
    engine::Transform* TargetPoint = nullptr;
    float currentEXP = 0;
    float timer = 0;
    // -1 is the first look; 0, 1 and 2 select the grown looks in UpdateTowerLook.
    int currentSprite = -1;
    // Raised before use, so the first upgrade takes mount point 1.
    int currentBulletSlot = 0;
    bool isBossKilled = false;
    // Above 0, the next AttackTarget holds fire for this long.
    float stunDuration = 0;
    bool reduceCooldownPercent = false;
    bool isUseSkill = false;
    bool isHit = false;
    // Decides whether AutoRecoverHealth in towerStats is read as a percentage of MaxHealth or as a
    // plain amount.
    bool isPercentHealthRecover = false;
    // Weak references, since a bullet object can be destroyed elsewhere; TakeBullet skips those
    // that are gone.
    std::vector<engine::WeakRef<Bullet>> bulletPool;

    const Stats& TowerStats() const { return towerStats; }
    float CurrentEXP() const { return currentEXP; }
    int CurrentLevel() const { return currentTowerLevel; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

    void Attacked(int dam);
    void RegisterAttacker(Monster* monster);
    void ModifyStats(CharacterStats modifyStats, float amount, bool isPercent);
    void UseHealSkill();
    void UsePowerUpSkill();
    void AddLinkedTower(const SkillData* skillData);
    void CombineTowerStats(const Stats& combinedStats);
    void UseActiveSkill();
    void TowerStunned(float duration);
    void TowerShake();

    void CopyTowerStats(const Stats& stats);
    void AttackTarget() override;
    void Shoot();
    void SpawnBullet();
    void GivePlayerExp(Monster* monster);
    void GivePlayerGold(Monster* monster);
    void UpdateTowerLook();
    void CancelActiveSkill();

    void OnEvent(MonsterKilledEvent e) override;
    void OnEvent(BossKilledEvent e) override;

private:
    float AttackPeriod() const override;
    void ResizeRange();
    Bullet* TakeBullet();
    const SkillData* HeroActiveSkill() const;
    void ApplyActiveSkill(float sign);
    static void ShowEffect(engine::Effect* effect);

    // Valid only once shakeRestKnown_ is true, which needs a skeleton in Start; until then
    // TowerShake uses the current x.
    float shakeRestX_ = 0;
    bool shakeRestKnown_ = false;
};

}  // namespace Quarlow::TowerDefense
