/*
 * Runs a sub-tower from setup through shooting and damage to its fall and rebuild. The repeating
 * attack calls AttackTarget, which picks the closest monster and schedules SpawnBullet after the
 * arrow animation's delay; SpawnBullet checks the target again, fires and looks ahead for the next
 * one. Attacked takes health away until Fall stops everything and switches the object off, upon
 * which OnDisable tells the slot. ResetData sets it up again and switches it on. The isDestroyed
 * flag ties these steps together, so its order against SetActive matters.
 */
#include "battle/SubTower.h"

#include <algorithm>
#include <string>

#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "core/CommonFunction.h"
#include "core/GameValue.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

namespace {

constexpr const char* SPAWN_BULLET = "SpawnBullet";

bool Listed(const std::vector<engine::WeakRef<Monster>>& list, const Monster* monster) {
    return std::any_of(list.begin(), list.end(),
                       [monster](const auto& m) { return m.RefersTo(monster); });
}

}  // namespace

// Slot and bullet template are set only here; the overload for stats alone leaves them as they
// are, which lets ResetData reuse it for a rebuild.
void SubTower::Initialization(const Stats& stats, SummonOwner* skillSlotSummon,
                              const engine::content::TemplateRef& bullet) {
    towerBullet = bullet;
    slotSummon = skillSlotSummon;
    Initialization(stats);
}

void SubTower::Initialization(const Stats& stats) {
    CopyTowerStats(stats);
    SetupSkeleton();
}

void SubTower::CopyTowerStats(const Stats& stats) {
    towerStats = CommonFunction::CloneTowerStats(stats);
    ResizeRange();
}

void SubTower::ResizeRange() {
    SizeRange(towerRange, towerStats.AttackRange);
}

// An index past the end gives the last point: with a single point, index 1 gives point 0. With no
// points the result is null and FireBullet uses the sub-tower's own position.
engine::Transform* SubTower::SpawnPoint(std::size_t index) const {
    if (bulletSpawnList.empty()) return nullptr;
    return bulletSpawnList[std::min(index, bulletSpawnList.size() - 1)];
}

void SubTower::SetupSkeleton() {
    if (skeleton) {
        skeleton->SetSkin(std::string(GAME_VALUE::SUB_TOWER_SKIN));
        skeleton->SetToSetupPose();
    }
    UpdateTowerLook();
    // A rebuilt sub-tower shoots from the first point whatever its stage.
    bulletSpawnTransform = SpawnPoint(0);
}

// The stage starts at -1 and each level-up adds one: 0 plays the growth to the second look, 1 the
// growth to the third, and from 2 on the look stays. Stage 1 leaves the spawn point alone, so the
// one set at stage 0 remains. The health bar is moved last because its anchor depends on the
// stage.
void SubTower::UpdateTowerLook() {
    if (currentSprite < 0) {
        if (skeleton)
            skeleton->SetAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_1), false);
        bulletSpawnTransform = SpawnPoint(0);
    } else if (currentSprite == 0) {
        if (skeleton &&
            skeleton->SetAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_GROW_LEVEL_2), false))
            skeleton->AddAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_2), true,
                                   0);
        bulletSpawnTransform = SpawnPoint(1);
    } else if (currentSprite == 1) {
        if (skeleton &&
            skeleton->SetAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_GROW_LEVEL_3), false))
            skeleton->AddAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_3), true,
                                   0);
    }
    if (HasHealthBar())
        if (PlayerHealthBars* bars = PlayerHealthBars::Current.Get())
            bars->UpdateHealthBar(towerHealthBar.Get(), HealthBarAnchor());
}

void SubTower::SubTowerLevelUp() {
    currentSprite += 1;
    UpdateTowerLook();
}

// Level 1 reads entry 0. With four entries, level 5 would need entry 4, so it is refused with a
// warning and the stats stay unchanged.
void SubTower::UpdateStats(const SkillData& skillData, int level) {
    const int entry = level - 1;
    if (entry < 0 || entry >= static_cast<int>(skillData.SkillLevelUpStats.size())) {
        engine::Log::Warning("Sub-tower " + gameObject()->name() +
                             " has no level-up stats for level " + std::to_string(level));
        return;
    }
    // Read before the stats are replaced; afterwards there would be no old period to compare with.
    const float period = AttackPeriod();
    CopyTowerStats(CommonFunction::CombineStats(
        towerStats, skillData.SkillLevelUpStats[static_cast<std::size_t>(entry)]));
    // A faster attack takes effect now, without an extra shot.
    if (isAttacking && AttackPeriod() != period) {
        CancelInvoke(ATTACK_TARGET);
        InvokeRepeating(ATTACK_TARGET, AttackPeriod(), AttackPeriod(), [this] { AttackTarget(); });
    }
}

void SubTower::ResetData() {
    Initialization(towerStats);
    // Cleared before the object is switched on, since RegisterTarget starts no attack while the
    // flag is set.
    isDestroyed = false;
    timer = 0;
    gameObject()->SetActive(true);
}

float SubTower::AttackPeriod() const {
    return CommonFunction::GetCurrentAttackSpeed(towerStats.AttackSpeed);
}

void SubTower::RegisterAttacker(Monster* monster) {
    if (monster && !Listed(attackingCharacter, monster)) attackingCharacter.emplace_back(monster);
}

void SubTower::AttackTarget() {
    if (!monsterInRange.empty()) {
        currentTarget = CommonFunction::GetClosetCharacter(monsterInRange, transform().position());
        if (currentTarget) {
            Invoke(SPAWN_BULLET, GAME_VALUE::DELAY_ARROW_ANIMATION, [this] { SpawnBullet(); });
            return;
        }
    }
    CancelAttack();
}

void SubTower::SpawnBullet() {
    // A delay has passed since AttackTarget chose, so the fall, an emptied range and a lost or
    // inactive target are all checked again.
    if (isDestroyed) return;
    if (monsterInRange.empty()) {
        CancelAttack();
        return;
    }
    Monster* target = currentTarget.Get();
    if (!target || !target->gameObject()->activeInHierarchy()) {
        target = CommonFunction::GetClosetCharacter(monsterInRange, transform().position());
        currentTarget = target;
    }
    if (target) {
        const int amount = towerStats.BulletAmount;
        for (int i = 0; i < amount; ++i) FireBullet(target);
        // The whole volley is announced in one call: 3 bullets with attack 10 count as 30. If that
        // will kill the target, the next one is chosen now, and the attack stops when there is
        // none.
        if (target->CharacterWillBeKilled(amount * towerStats.Attack)) {
            currentTarget =
                CommonFunction::GetClosetCharacter(monsterInRange, transform().position(), target);
            if (!currentTarget) CancelAttack();
        }
    } else {
        CancelAttack();
    }
    SweepDeadTargets();
}

void SubTower::FireBullet(Monster* target) {
    const engine::Vec3 at =
        bulletSpawnTransform ? bulletSpawnTransform->position() : transform().position();
    // Not parented to the sub-tower: a shot in flight lands even if the sub-tower falls.
    engine::GameObject* obj = ObjectSpawner::Spawn(towerBullet, at);
    if (!obj) return;
    // An object without a Bullet would never enter firedBullets_, so it is destroyed here instead
    // of staying in the scene.
    Bullet* bullet = obj->GetComponent<Bullet>();
    if (!bullet) {
        engine::Log::Warning("Template " + towerBullet.id + " has no Bullet");
        engine::Destroy(obj);
        return;
    }
    bullet->Initialization(target, towerStats.Attack, false);
    if (SummonOwner* slot = slotSummon.Get()) bullet->sourceSkillId = slot->SummonSkillId();
    firedBullets_.emplace_back(bullet);
}

void SubTower::ReleaseBullets(bool all) {
    // Being inactive marks a bullet as spent. Entries whose bullet is already gone are dropped
    // without a destroy.
    std::erase_if(firedBullets_, [all](const engine::WeakRef<Bullet>& ref) {
        Bullet* b = ref.Get();
        if (!b) return true;
        if (!all && b->gameObject()->activeSelf()) return false;
        engine::Destroy(b->gameObject());
        return true;
    });
}

void SubTower::OnEvent(MonsterKilledEvent e) {
    // Listening ends only in OnDestroy, so kills can still arrive while the sub-tower is fallen
    // and switched off.
    if (isDestroyed) return;
    Monster* monster = e.killedCharacter;
    if (!monster || !InRange(monster)) return;
    ForgetTarget(monster);
    SweepDeadTargets();
    // The others still in range keep it shooting; the shot under way picks one of them.
    if (!monsterInRange.empty()) return;
    CancelAttack();
    CancelInvoke(SPAWN_BULLET);
}

bool SubTower::HasHealthBar() const {
    const HealthBarView* bar = towerHealthBar.Get();
    // A bar that hid itself went back to its pool and may serve another owner now.
    return bar && bar->IsLentTo(this);
}

// With two anchors, stage -1 uses index 0, stage 0 index 1, and stage 2 would give 3 but is held
// at 1.
engine::Vec3 SubTower::HealthBarAnchor() const {
    if (healthBarPosTransform.empty()) return transform().position();
    const int last = static_cast<int>(healthBarPosTransform.size()) - 1;
    const engine::Transform* anchor =
        healthBarPosTransform[static_cast<std::size_t>(std::clamp(currentSprite + 1, 0, last))];
    return anchor ? anchor->position() : transform().position();
}

void SubTower::Attacked(int dam) {
    if (isDestroyed) return;
    if (!HasHealthBar()) {
        towerHealthBar.Reset();
        if (PlayerHealthBars* bars = PlayerHealthBars::Current.Get())
            towerHealthBar = bars->GetHealthBar(this, HealthBarAnchor());
    }
    if (HealthBarView* bar = towerHealthBar.Get()) bar->Show();
    towerStats.Health -= dam;
    // Health may end below zero: 5 left and 8 damage gives -3. Later hits return at the top, so
    // one life falls only once.
    if (towerStats.Health > 0) return;
    Fall();
}

void SubTower::Fall() {
    CancelAttack();
    CancelInvoke(SPAWN_BULLET);
    // Must come before SetActive(false): OnDisable reports to the slot only if the flag is set, so
    // another kind of switch-off does not count as a fall.
    isDestroyed = true;
    // Copied: an attacker's reaction may not change the list under the walk.
    const auto attackers = attackingCharacter;
    attackingCharacter.clear();
    for (const auto& ref : attackers)
        if (Monster* m = ref.Get()) m->CancelAttack();
    monsterInRange.clear();
    currentTarget.Reset();
    gameObject()->SetActive(false);
}

void SubTower::FixedUpdate() {
    ReleaseBullets(false);
    if (isDestroyed) return;
    timer += engine::Time::deltaTime();
    if (timer < CommonFunction::Tuning().AUTO_RECOVER_HP_TICK) return;
    timer = 0;
    // The recovery is rounded up and capped: 1.2 adds 2, so 99 of 100 becomes 100.
    towerStats.Health =
        std::min(towerStats.Health + CommonFunction::CeilToInt(towerStats.AutoRecoverHealth),
                 towerStats.MaxHealth);
}

void SubTower::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
}

void SubTower::OnDisable() {
    towerHealthBar.Reset();
    // Only spent bullets go; those in flight may still land.
    ReleaseBullets(false);
    if (!isDestroyed) return;
    if (SummonOwner* slot = slotSummon.Get()) slot->UnitDestroyed(gameObject());
}

void SubTower::OnDestroy() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    // Takes the flying bullets too, since the list that tracks them ends with this object.
    ReleaseBullets(true);
}

}  // namespace Quarlow::TowerDefense
