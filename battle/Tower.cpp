/*
 * Runs the player's tower from setup to defeat. With monsters in range, AttackTarget leads to
 * Shoot, which plays the attack animation and schedules SpawnBullet; that picks the target again
 * and launches a volley from a pool of reusable bullets. Kill events drop the dead target and pay
 * out EXP and gold, while damage goes through Attacked, which stops the shooting and announces the
 * defeat once health is used up. Picks change the same towerStats through ModifyStats or add slots
 * to the skill bag through AddLinkedTower. After the fall, isDestroyed shuts off damage, recovery
 * and rewards.
 */
#include "battle/Tower.h"

#include <algorithm>
#include <cmath>

#include "battle/Bullet.h"
#include "battle/HeroData.h"
#include "battle/Monster.h"
#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "core/ComfortSettings.h"
#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "core/GameValue.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {

// Rounds down by negating, rounding up and negating back: 2.5 becomes -2.5, then -2, then 2, while
// -2.5 ends as -3.
int FloorToInt(float v) {
    return CommonFunction::CeilToInt(-v) * -1;
}

}  // namespace

void Tower::Start() {
    if (towerData) {
        CopyTowerStats(towerData->HeroStats);
    } else {
        engine::Log::Warning("Tower " + gameObject()->name() + " has no hero; it has no stats");
        CopyTowerStats(Stats{});
    }
    if (HeroSkillButtonView* button = skillButton.Get(); button && towerData)
        button->Initialization(towerData);
    if (skeleton) {
        const PlayerResources* player = PlayerResources::Instance.Get();
        skeleton->SetSkin(player ? player->TowerSkin : std::string(GAME_VALUE::TOWER_SKIN_LEVEL_1));
        skeleton->SetToSetupPose();
        skeleton->SetAnimation(0, std::string(GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_1), true);
        // TowerShake starts from this x and comes back to it, so shakes in quick succession do not
        // add up to a drift.
        shakeRestX_ = skeleton->transform().localPosition().x;
        shakeRestKnown_ = true;
    }
    // Bullets are made ahead and left inactive, the state TakeBullet reads as free. Without a
    // template or a first mount point the pool stays empty.
    if (towerData && !towerData->bulletObject.empty() && !bulletSpawnTransforms.empty() &&
        bulletSpawnTransforms[0]) {
        for (int i = 0; i < BULLET_POOL_SIZE; ++i) {
            engine::GameObject* obj = ObjectSpawner::Spawn(towerData->bulletObject,
                                                           bulletSpawnTransforms[0]->gameObject());
            if (!obj) break;
            obj->transform().SetLocalPosition({0, 0, 0});
            obj->SetActive(false);
            if (auto* b = obj->GetComponent<Bullet>()) bulletPool.emplace_back(b);
        }
    }
}

void Tower::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
    EventRegister::EventStart<BossKilledEvent>(this);
}

void Tower::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    EventRegister::EventStop<BossKilledEvent>(this);
}

// Works on a clone, since picks and skills change towerStats during the match and the hero's own
// data must keep its values. The range area is then sized from the new AttackRange.
void Tower::CopyTowerStats(const Stats& stats) {
    towerStats = CommonFunction::CloneTowerStats(stats);
    ResizeRange();
}

void Tower::ResizeRange() {
    SizeRange(towerRange, towerStats.AttackRange);
}

float Tower::AttackPeriod() const {
    return CommonFunction::GetCurrentAttackSpeed(towerStats.AttackSpeed);
}

// Attackers are listed once each, however often they register; Attacked goes through the list to
// stop them when the tower falls.
void Tower::RegisterAttacker(Monster* monster) {
    if (!monster) return;
    if (std::none_of(attackingCharacter.begin(), attackingCharacter.end(),
                     [monster](const auto& m) { return m == monster; }))
        attackingCharacter.emplace_back(monster);
}

void Tower::AttackTarget() {
    if (monsterInRange.empty()) {
        CancelAttack();
        return;
    }
    // The wait begins at this attack tick: the repeat is cancelled, and StunEnd starts it again
    // after stunDuration. The value is not counted down in between; StunEnd clears it.
    if (stunDuration > 0) {
        CancelInvoke(ATTACK_TARGET);
        Invoke("StunEnd", stunDuration, [this] {
            stunDuration = 0;
            if (isDestroyed) return;
            InvokeRepeating(ATTACK_TARGET, 0, AttackPeriod(), [this] { AttackTarget(); });
            Shoot();
        });
    } else {
        Shoot();
    }
    SweepDeadTargets();
}

void Tower::Shoot() {
    if (!currentTarget)
        currentTarget = CommonFunction::GetClosetCharacter(monsterInRange, transform().position());
    if (!currentTarget) {
        CancelAttack();
        return;
    }
    AudioManager::Instance()->PlaySkillSound(std::string(GAME_VALUE::SOUND_HERO_ATTACK), false);
    if (heroSkeleton)
        heroSkeleton->SetAnimation(0, std::string(GAME_VALUE::HERO_ANIMATION_ATTACK), false);
    // The volley leaves after the animation's delay. SpawnBullet chooses the target anew because
    // monsters can move or die in the meantime.
    Invoke("SpawnBullet", GAME_VALUE::DELAY_ARROW_ANIMATION, [this] { SpawnBullet(); });
}

// Reuses the first inactive bullet. When all are in use it spawns one more and adds it to the
// pool, so BULLET_POOL_SIZE is a starting size and not a cap. Null means that no bullet could be
// made.
Bullet* Tower::TakeBullet() {
    for (const auto& ref : bulletPool)
        if (Bullet* b = ref.Get(); b && !b->gameObject()->activeSelf()) return b;
    if (!towerData || bulletSpawnTransforms.empty() || !bulletSpawnTransforms[0]) return nullptr;
    engine::GameObject* obj =
        ObjectSpawner::Spawn(towerData->bulletObject, bulletSpawnTransforms[0]->gameObject());
    if (!obj) return nullptr;
    obj->transform().SetLocalPosition({0, 0, 0});
    auto* b = obj->GetComponent<Bullet>();
    if (!b) {
        engine::Log::Warning("Template " + towerData->bulletObject.id + " has no Bullet");
        engine::Destroy(obj);
        return nullptr;
    }
    bulletPool.emplace_back(b);
    return b;
}

void Tower::SpawnBullet() {
    if (monsterInRange.empty() && !currentTarget) {
        CancelAttack();
        return;
    }
    currentTarget = CommonFunction::GetClosetCharacter(monsterInRange, transform().position());
    Monster* target = currentTarget.Get();
    if (!target) {
        CancelAttack();
        return;
    }
    const int attack = towerStats.Attack;
    for (int i = 0; i < towerStats.BulletAmount; ++i) {
        Bullet* bullet = TakeBullet();
        if (!bullet) break;
        // The first bullet carries the full attack, the others half, rounded by integer division:
        // attack 15 with three bullets gives 15, 7 and 7.
        bullet->Initialization(target, i == 0 ? attack : attack / 2, isUseSkill);
    }
    SweepDeadTargets();
    // The volley is counted at full damage per bullet.
    if (target->CharacterWillBeKilled(towerStats.BulletAmount * attack)) {
        currentTarget =
            CommonFunction::GetClosetCharacter(monsterInRange, transform().position(), target);
        if (!currentTarget) CancelAttack();
    }
}

void Tower::OnEvent(MonsterKilledEvent e) {
    if (isDestroyed) return;
    Monster* monster = e.killedCharacter;
    if (!monster) return;
    // Forgetting the target comes before the boss check, so it happens even when the kill no
    // longer pays.
    ForgetTarget(monster);
    if (!isBossKilled) {
        GivePlayerExp(monster);
        GivePlayerGold(monster);
    }
}

// Only a campaign, or a scene without GameData, stops the rewards at the boss; in other modes
// kills go on paying.
void Tower::OnEvent(BossKilledEvent /*e*/) {
    const GameData* data = GameData::Instance.Get();
    if (!data || data->SelectedMode == GameMode::Campaign) isBossKilled = true;
}

// A kill grants at most one level, and the surplus stays: with 8 EXP, a kill worth 5 and a
// requirement of 10, the tower rises one level and keeps 3.
void Tower::GivePlayerExp(Monster* monster) {
    currentEXP += monster->EXP() + towerStats.ExtraEXP;
    const int required = CommonFunction::GetRequiredEXP(currentTowerLevel);
    if (currentEXP >= static_cast<float>(required)) {
        currentEXP -= static_cast<float>(required);
        currentTowerLevel += 1;
        if (MatchPopups* popups = MatchPopups::Current.Get()) popups->OpenLevelUpChoice();
    }
    UpdateEXPUIEvent::Trigger();
}

void Tower::GivePlayerGold(Monster* monster) {
    const int gold = monster->Gold();
    if (MatchGoldView* counter = MatchGoldView::Current.Get())
        counter->EarnGoldAt(monster->transform().position(), gold);
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->Gold = SaturatingAdd(player->Gold, gold);
}

void Tower::Attacked(int dam) {
    if (isDestroyed) return;
    TowerLossHealthEvent::Trigger();
    towerStats.Health -= dam;
    if (towerStats.Health > 0) return;
    CancelAttack();
    // A volley on its way or a stun ending must not shoot for a fallen tower.
    CancelInvoke("SpawnBullet");
    CancelInvoke("StunEnd");
    isDestroyed = true;
    // Loops over a copy, so the loop stays valid even if a monster's CancelAttack changes
    // attackingCharacter.
    const auto attackers = attackingCharacter;
    for (const auto& ref : attackers)
        if (Monster* m = ref.Get()) m->CancelAttack();
    PlayerTowerDestroyedEvent::Trigger();
    if (MatchGoldView* counter = MatchGoldView::Current.Get()) counter->LoseGame();
}

void Tower::FixedUpdate() {
    if (isDestroyed) return;
    timer += engine::Time::deltaTime();
    if (timer < CommonFunction::Tuning().AUTO_RECOVER_HP_TICK) return;
    timer = 0;
    // AutoRecoverHealth is a percentage of MaxHealth or a plain amount, depending on the flag.
    // Rounding up keeps small values from vanishing: 1 percent of 250 is 2.5 and restores 3.
    const float r = isPercentHealthRecover ? towerStats.AutoRecoverHealth *
                                                 static_cast<float>(towerStats.MaxHealth) / 100
                                           : towerStats.AutoRecoverHealth;
    towerStats.Health =
        std::min(towerStats.Health + CommonFunction::CeilToInt(r), towerStats.MaxHealth);
}

// A percentage is first turned into an amount of the current value, so picks compound: attack 100
// raised twice by 10 percent becomes 110 and then 121. Whole-number stats take the amount rounded
// down.
void Tower::ModifyStats(CharacterStats modifyStats, float amount, bool isPercent) {
    Stats& s = towerStats;
    switch (modifyStats) {
        case CharacterStats::MaxHealth: {
            if (isPercent) amount = static_cast<float>(s.MaxHealth) * amount / 100;
            // Health rises by the same amount as the maximum: 150 of 200 with 10 percent becomes
            // 170 of 220.
            const int a = FloorToInt(amount);
            s.MaxHealth += a;
            s.Health = std::min(s.Health + a, s.MaxHealth);
            break;
        }
        case CharacterStats::Health: {
            // The amount passed in is not used here; the healing is a tuned percentage of
            // MaxHealth.
            const float restore = CommonFunction::Tuning().TOWER_HEALTH_RESTORE_AMOUNT *
                                  static_cast<float>(s.MaxHealth) / 100;
            s.Health = std::min(s.Health + CommonFunction::CeilToInt(restore), s.MaxHealth);
            break;
        }
        case CharacterStats::AutoRecoverHealth:
            if (isPercent) isPercentHealthRecover = true;
            s.AutoRecoverHealth += amount;
            break;
        case CharacterStats::Attack:
            if (isPercent) amount = static_cast<float>(s.Attack) * amount / 100;
            s.Attack += FloorToInt(amount);
            break;
        case CharacterStats::AttackSpeed:
            if (isPercent) amount = s.AttackSpeed * amount / 100;
            s.AttackSpeed += amount;
            // The repeat was scheduled with the old period, so a running attack is started again
            // to pick up the new one.
            if (isAttacking) StartAttacking();
            break;
        case CharacterStats::AttackRange:
            if (isPercent) amount = s.AttackRange * amount / 100;
            s.AttackRange += amount;
            ResizeRange();
            break;
        case CharacterStats::BulletAmount:
            s.BulletAmount += FloorToInt(amount);
            break;
        case CharacterStats::Cooldown:
            s.CooldownReduction += amount;
            reduceCooldownPercent = isPercent;
            // The total, as a slot taken from now on gets it: every pick counts for every slot.
            if (skillBag) skillBag->ReduceAllSkillCooldown(s.CooldownReduction, isPercent);
            break;
        case CharacterStats::ExtraEXP:
            if (isPercent) amount = s.ExtraEXP * amount / 100;
            s.ExtraEXP += amount;
            break;
        // These have no effect on a tower. Naming them instead of using a default lets the
        // compiler warn when a new stat is left out.
        case CharacterStats::MoveSpeed:
        case CharacterStats::EXP:
        case CharacterStats::Gold:
            break;
    }
}

void Tower::ShowEffect(engine::Effect* effect) {
    if (!effect) return;
    if (effect->gameObject()->activeSelf()) {
        effect->Play();
    } else {
        effect->gameObject()->SetActive(true);
    }
}

void Tower::UseHealSkill() {
    ShowEffect(healVFX);
}

void Tower::UsePowerUpSkill() {
    ShowEffect(powerUpVFX);
}

// Skills without a tower upgrade only get a slot. Upgrades also claim the next mount point,
// starting at 1 because 0 is where bullets start, and advance the look. In both cases the
// reduction call follows the creation, since it is meant for the newest slot and hands it the
// total collected so far.
void Tower::AddLinkedTower(const SkillData* skillData) {
    if (!skillData || !skillBag) return;
    if (!skillData->IsUpgradeTower) {
        skillBag->AddNewSkill(skillData);
        skillBag->ReduceNewSkillCooldown(towerStats.CooldownReduction, reduceCooldownPercent);
        return;
    }
    currentBulletSlot += 1;
    const auto slot = static_cast<std::size_t>(currentBulletSlot);
    if (slot >= bulletSpawnTransforms.size() || !bulletSpawnTransforms[slot]) {
        engine::Log::Warning("Tower has no mount point " + std::to_string(slot) +
                             "; the skill goes into the skill bag");
        skillBag->AddNewSkill(skillData);
    } else {
        skillBag->AddNewSkill(skillData, bulletSpawnTransforms[slot]);
    }
    skillBag->ReduceNewSkillCooldown(towerStats.CooldownReduction, reduceCooldownPercent);
    // The size is cast to int because currentSprite starts at -1; compared as unsigned, that would
    // exceed any list size and growth would never begin.
    if (currentSprite < static_cast<int>(towerSpriteList.size())) {
        currentSprite += 1;
        UpdateTowerLook();
    }
}

void Tower::UpdateTowerLook() {
    if (!skeleton) return;
    static constexpr std::string_view GROW[] = {GAME_VALUE::TOWER_ANIMATION_GROW_LEVEL_2,
                                                GAME_VALUE::TOWER_ANIMATION_GROW_LEVEL_3,
                                                GAME_VALUE::TOWER_ANIMATION_GROW_LEVEL_4};
    static constexpr std::string_view IDLE[] = {GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_2,
                                                GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_3,
                                                GAME_VALUE::TOWER_ANIMATION_IDLE_LEVEL_4};
    if (currentSprite < 0 || currentSprite > 2) return;
    const auto i = static_cast<std::size_t>(currentSprite);
    if (skeleton->SetAnimation(0, std::string(GROW[i]), false))
        skeleton->AddAnimation(0, std::string(IDLE[i]), true, 0);
}

void Tower::CombineTowerStats(const Stats& combinedStats) {
    towerStats = CommonFunction::CombineStats(towerStats, combinedStats);
}

const SkillData* Tower::HeroActiveSkill() const {
    if (!towerData) return nullptr;
    for (const SkillData* s : towerData->HeroSkills)
        if (s && s->SkillType == SkillType::Active) return s;
    return nullptr;
}

void Tower::ApplyActiveSkill(float sign) {
    const SkillData* skill = HeroActiveSkill();
    if (!skill) return;
    for (const SkillModifyStatsData& m : skill->SkillModifyStatsDatas)
        ModifyStats(m.ModifyStats, sign * m.Amount, m.IsPercent);
}

void Tower::UseActiveSkill() {
    const SkillData* skill = HeroActiveSkill();
    if (!skill || !skill->IsUsingModifyStatsSkill || skill->SkillModifyStatsDatas.empty()) return;
    ApplyActiveSkill(1);
    isUseSkill = true;
    // The first entry's Duration times the whole set; the durations of the other entries are not
    // read.
    Invoke("CancelActiveSkill", skill->SkillModifyStatsDatas.front().Duration,
           [this] { CancelActiveSkill(); });
}

void Tower::CancelActiveSkill() {
    ApplyActiveSkill(-1);
    isUseSkill = false;
}

// Only notes the duration for the tower's own shooting, which reacts at the next AttackTarget; the
// skill bag is told at once.
void Tower::TowerStunned(float duration) {
    ShowEffect(stunVFX);
    stunDuration = duration;
    if (skillBag) skillBag->TowerStunned(duration);
}

void Tower::TowerShake() {
    if (!skeleton) return;
    engine::Transform& t = skeleton->transform();
    // The running shake is stopped before the figure is put back, or it could move the figure away
    // again.
    engine::Tweens::Kill(skeleton->gameObject());
    const float start = shakeRestKnown_ ? shakeRestX_ : t.localPosition().x;
    t.SetLocalPosition({start, t.localPosition().y, t.localPosition().z});
    // Only the sway follows the comfort setting; the steps keep their timing either way.
    const float sway = 0.025f * ComfortSettings::Current().shakeStrength();
    // At strength 1 the figure goes 0.025 to one side, 0.05 to the other and back to rest, in 0.45
    // seconds altogether.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::LocalMoveX(t, start + sway, 0.15f))
        .Append(engine::Tweens::LocalMoveX(t, start - 2 * sway, 0.15f))
        .Append(engine::Tweens::LocalMoveX(t, start, 0.15f))
        .SetTarget(skeleton->gameObject());
}

}  // namespace Quarlow::TowerDefense
