/*
 * Gives a summoned fighter its life cycle, its walking and its fighting. Initialization copies the
 * stats, sizes the areas and announces the unit to the group points, which answer with walk
 * orders, while the attack and detection areas feed targetMonsters. Move follows the assigned
 * monster until it is within reach and then switches to the attack state, where AttackMonster
 * strikes directly or fires pooled bullets. An attacking or dying unit refuses walk orders, so it
 * must be idle again before a new one can count. Death switches the object off and tells the slot;
 * ResetData brings it back.
 */
#include "battle/SummonUnit.h"

#include <algorithm>
#include <cmath>

#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/SummonGroupPoint.h"
#include "battle/SummonUnitDetectedRange.h"
#include "battle/SummonUnitRange.h"
#include "core/CommonFunction.h"
#include "core/DamageLedger.h"
#include "core/GameValue.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TriggerWorld.h"

namespace Quarlow::TowerDefense {

namespace {

// Null counts as inactive, so what a weak reference returns can be passed straight in.
bool ActiveObject(const engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

void AddOnce(std::vector<engine::WeakRef<Monster>>& list, Monster* monster) {
    if (std::none_of(list.begin(), list.end(), [monster](const auto& r) { return r == monster; }))
        list.emplace_back(monster);
}

}  // namespace

// Gives 0 once the slot is gone.
int SummonUnit::SourceSkillId() const {
    const SummonOwner* slot = skillSlotSummon.Get();
    return slot ? slot->SummonSkillId() : 0;
}

void SummonUnit::OnEnable() {
    Character::OnEnable();
    EventRegister::EventStart<MonsterKilledEvent>(this);
    // A unit coming back rejoins the group points; a new one joins once initialised.
    if (unitStats) SummonUnitSpawnedEvent::Trigger(this, true);
}

void SummonUnit::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    // Takes the unit out of the group points' lists, so no orders reach it while it is off.
    SummonUnitSpawnedEvent::Trigger(this, false);
    transform().SetLocalPosition({0, 0, 0});
    currentTarget.Reset();
    // What it knew belongs to its last life; its areas report afresh when it comes back.
    assignTarget.Reset();
    targetMonsters.clear();
}

void SummonUnit::OnDestroy() {
    Character::OnDestroy();
    bulletPool_.DestroyIdle();
}

// Adds to the present scale, so calls pile up: 0.2 applied twice to a scale of 1 gives 1.4.
// Callers must pass only the growth not yet applied.
void SummonUnit::GrowParts(engine::Vec3 extra) {
    for (engine::GameObject* part : upscaleObjects)
        if (part) part->transform().SetLocalScale(part->transform().localScale() + extra);
}

void SummonUnit::Initialization(const SkillSummonUnit& summonUnit, SummonOwner* skillSlot,
                                const Stats& stats) {
    skillSlotSummon = skillSlot;
    unitData = summonUnit;
    // Kept apart from the live characterStats, because respawns take their health from it and each
    // level is worked out from it.
    unitStats = CommonFunction::CloneCharacterStats(stats, 1);
    CloneStats(stats);
    GrowParts(stats.ExtraObjectScale);
    unitSprite = unitData.UnitSprite;
    // The attack box is twice as high as it is wide: a range of 3 gives 3 by 6. A range of zero or
    // less leaves the box as it was set up.
    if (unitRange && unitRange->boxCollider && characterStats.AttackRange > 0)
        unitRange->boxCollider->size = {characterStats.AttackRange, characterStats.AttackRange * 2};
    if (detectRange && detectRange->boxCollider && characterStats.DetectRange > 0)
        detectRange->boxCollider->size = {characterStats.DetectRange, DETECT_HEIGHT};
    // A bullet name is what makes the unit a shooter. An empty one keeps whatever bulletObject
    // already holds.
    if (!unitData.UnitBullet.empty()) bulletObject = unitData.UnitBullet;
    SetupSkin();
    startPos = transform().position();
    currentState = CharacterAnimationState::Idle;
    PlayIdleLook();
    // Comes last, because a group point checks unitStats on this event and may order a walk at
    // once, which the idle state set above allows.
    SummonUnitSpawnedEvent::Trigger(this, true);
}

void SummonUnit::SetupSkin() {
    const SummonOwner* slot = skillSlotSummon.Get();
    if (!slot || !skeleton) return;
    const std::string skin = slot->GetSkinId();
    if (skin.empty()) return;
    if (std::find(skeleton->skins.begin(), skeleton->skins.end(), skin) != skeleton->skins.end())
        skeleton->SetSkin(skin);
}

void SummonUnit::ResetData() {
    // Straight to idle: the dying state refuses every change.
    currentState = CharacterAnimationState::Idle;
    if (unitStats) characterStats.Health = unitStats->MaxHealth;
    // OnDisable left the unit at its parent's origin. It is moved before being switched on, since
    // enabling announces it and a walk order takes its direction from where it stands.
    transform().SetPosition(startPos);
    gameObject()->SetActive(true);
}

void SummonUnit::UpdateStats(const SkillData& skillData, int level) {
    // A level is combined with the base, not with the current stats, so going from level 2 to 3
    // replaces the level 2 entry instead of stacking on it.
    const Stats& base = unitStats ? *unitStats : skillData.SkillStats;
    const int entry = level - 1;
    // Level 1 uses entry 0. With three entries, levels 1 to 3 are found, while 0 and 4 fall
    // through to the warning.
    if (entry >= 0 && entry < static_cast<int>(skillData.SkillLevelUpStats.size())) {
        characterStats = CommonFunction::CloneCharacterStats(
            CommonFunction::CombineStats(base,
                                         skillData.SkillLevelUpStats[static_cast<size_t>(entry)]),
            1);
    } else {
        engine::Log::Warning("Skill " + std::to_string(skillData.SkillId) + " has no level " +
                             std::to_string(level) + " stats; " + gameObject()->name() +
                             " keeps its base stats");
        characterStats = CommonFunction::CloneCharacterStats(base, 1);
    }
    // Recorded even when the level had no entry; a building's choice of explosion effect depends
    // on it.
    currentLevel = level;
}

void SummonUnit::OnEvent(MonsterKilledEvent e) {
    Monster* killed = e.killedCharacter;
    if (!killed) return;
    std::erase_if(targetMonsters, [killed](const auto& r) { return r.RefersTo(killed); });
    // With the target cleared, the next AttackMonster goes idle and asks the group point for
    // another. assignTarget is left alone, as Move ignores a dead monster and just finishes the
    // walk to its last known place.
    if (currentTarget.RefersTo(killed)) currentTarget.Reset();
}

void SummonUnit::CharacterAttacked(int dam) {
    Character::CharacterAttacked(dam);
    if (!AttachedHealthBar()) {
        if (PlayerHealthBars* bars = PlayerHealthBars::Current.Get())
            characterHealthBar = bars->GetHealthBar(this);
    }
}

void SummonUnit::UnitOutOfHealth() {
    isDead = true;
    ReleaseHealthBar();
    characterTextDamage.Reset();
    gameObject()->SetActive(false);
    // Reported last, so that a slot bringing the unit back at once would not see it switched off
    // again.
    if (SummonOwner* slot = skillSlotSummon.Get()) slot->UnitDestroyed(gameObject());
}

void SummonUnit::Die() {
    UnitOutOfHealth();
}

void SummonUnit::ChangeToDieState() {
    Character::ChangeToDieState();
}

void SummonUnit::ChangeStateToIdle() {
    // Returning when already idle keeps repeated calls from restarting the animation.
    if (currentState == CharacterAnimationState::Idle ||
        currentState == CharacterAnimationState::Die)
        return;
    Character::ChangeStateToIdle();
    PlayIdleLook();
}

void SummonUnit::PlayIdleLook() {
    if (!skeleton) return;
    const std::string idle(GAME_VALUE::ANIMATION_IDLE);
    if (skeleton->HasAnimation(idle)) {
        skeleton->SetAnimation(0, idle, true);
    } else {
        // Without an idle animation the track is emptied, or the last walking or attacking loop
        // would play on.
        skeleton->ClearTrack(0);
    }
}

void SummonUnit::ChangeToMoveState() {
    // A new order during a walk only changes the destination; the walking loop is not restarted.
    if (currentState == CharacterAnimationState::Move ||
        currentState == CharacterAnimationState::Die)
        return;
    Character::ChangeToMoveState();
    if (skeleton) skeleton->SetAnimation(0, std::string(GAME_VALUE::ANIMATION_MOVE), true);
}

void SummonUnit::ChangeToAttackState() {
    if (IsBusy()) return;
    currentState = CharacterAnimationState::Attack;
    // A shooter plays its attack once per shot.
    if (!IsShooter() && skeleton)
        skeleton->SetAnimation(0, std::string(GAME_VALUE::ANIMATION_ATTACK), true);
}

void SummonUnit::MoveUnitToPoint(engine::Vec3 movePos) {
    // An order given during an attack is dropped, not queued. AttackMonster asks the group point
    // again when the target has gone.
    if (IsBusy()) return;
    targetLocation = movePos;
    currentMoveDirection =
        CommonFunction::GetDirectionBetweenTwoPoints(transform().position(), movePos);
    ChangeToMoveState();
}

void SummonUnit::MoveToAttackThisMonster(Monster* monster) {
    if (IsBusy() || !monster) return;
    // The position passed below is only a first destination, which Move renews from assignTarget
    // while the monster lives.
    assignTarget = monster;
    MoveUnitToPoint(monster->transform().position());
}

void SummonUnit::StopMovingToAttackThisMonster(Monster* monster) {
    // Losing some other monster must not stop the walk to the assigned one.
    if (!assignTarget.RefersTo(monster)) return;
    assignTarget.Reset();
    SummonGroupPoint* group = summonGroup.Get();
    if (group &&
        std::abs(group->transform().position().x - transform().position().x) <= ARRIVE_DISTANCE) {
        MoveUnitToPoint(group->transform().position());
    } else if (currentState == CharacterAnimationState::Move) {
        ChangeStateToIdle();
    }
}

// Tests the two shapes as they are now instead of searching targetMonsters, which also holds
// monsters that were merely detected. Without an attack box nothing is in reach, and a walk then
// ends by distance alone.
bool SummonUnit::InReach(const Monster* monster) const {
    if (!monster || !unitRange || !unitRange->boxCollider) return false;
    const auto* body = monster->gameObject()->GetComponent<engine::Collider>();
    return body && body->isActiveAndEnabled() &&
           engine::TriggerWorld::Overlaps(*unitRange->boxCollider, *body);
}

void SummonUnit::EndWalk() {
    currentMoveDirection = {0, 0, 0};
    ChangeStateToIdle();
}

void SummonUnit::Move() {
    // A walk to a monster follows it and ends once it is within reach; it is then the target.
    Monster* sentTo = assignTarget.Get();
    if (sentTo && ActiveObject(sentTo) && !sentTo->isDead) {
        targetLocation = sentTo->transform().position();
        if (InReach(sentTo)) {
            // For a shooter this is also what ends the walking loop, since ChangeToAttackState
            // sets no animation for it.
            EndWalk();
            AddOnce(targetMonsters, sentTo);
            // A target it already has is kept; the monster it was sent to then just waits in the
            // list.
            if (!currentTarget) currentTarget = sentTo;
            ChangeToAttackState();
            return;
        }
    }
    // Only x counts: at 2.0 with the destination at 2.08, the unit has arrived whatever the
    // difference in height.
    const float dx = targetLocation.x - transform().position().x;
    if (std::abs(dx) <= ARRIVE_DISTANCE) {
        EndWalk();
        return;
    }
    currentMoveDirection = {dx > 0 ? 1.0f : -1.0f, 0, 0};
    if (skeleton) skeleton->flipX = currentMoveDirection.x < 0;
    // Never past the destination: a fast unit would swing around it.
    const float step = std::min(MoveSpeed() * engine::Time::deltaTime(), std::abs(dx));
    // With a speed of 5, a frame of 0.1 and 0.3 left to go, the step is 0.3 and not 0.5.
    transform().SetPosition(transform().position() + currentMoveDirection * step);
    // Checked again after the step, so the walk ends in this frame and not one frame later.
    if (std::abs(targetLocation.x - transform().position().x) <= ARRIVE_DISTANCE) EndWalk();
}

void SummonUnit::Attack() {
    AttackMonster();
}

void SummonUnit::Face(engine::Vec3 point) {
    if (!skeleton) return;
    skeleton->flipX =
        CommonFunction::GetDirectionBetweenTwoPoints(transform().position(), point).x < 0;
}

void SummonUnit::AttackMonster() {
    Monster* target = currentTarget.Get();
    if (!ActiveObject(target)) {
        // Idle must come first: the group point may answer with a walk order, and a unit still in
        // the attack state would refuse it.
        ChangeStateToIdle();
        if (SummonGroupPoint* group = summonGroup.Get()) group->MonsterKilled(this, target);
        currentTarget.Reset();
        return;
    }
    Face(target->transform().position());
    if (!IsShooter()) {
        DamageLedger::Scope source(SourceSkillId());
        target->CharacterAttacked(characterStats.Attack);
        return;
    }
    // A shooter picks afresh from targetMonsters for each shot; the old currentTarget only decided
    // whether it got this far.
    Monster* shot = CommonFunction::GetClosetCharacter(targetMonsters, transform().position());
    currentTarget = shot;
    if (!shot) {
        CancelAttack();
        return;
    }
    ShootAt(shot);
    if (!shot->CharacterWillBeKilled(characterStats.Attack)) return;
    // That shot is the last it needs: aim at the next one now.
    Monster* next =
        CommonFunction::GetClosetCharacter(targetMonsters, transform().position(), shot);
    currentTarget = next;
    // With no other monster known, the attack is called off while the last bullet may still be on
    // its way.
    if (!next) CancelAttack();
}

void SummonUnit::ShootAt(Monster* target) {
    Face(target->transform().position());
    if (skeleton) skeleton->SetAnimation(0, std::string(GAME_VALUE::ANIMATION_ATTACK), false);
    const engine::Vec3 at =
        bulletShootTransform ? bulletShootTransform->position() : transform().position();
    // A pool serves one template, so it is replaced when bulletObject no longer matches.
    if (!(bulletPool_.Template() == bulletObject)) bulletPool_ = ObjectPool(bulletObject);
    engine::GameObject* obj = bulletPool_.Take(at);
    if (!obj) return;
    auto* bullet = obj->GetComponent<Bullet>();
    if (!bullet) {
        engine::Log::Warning("Template " + bulletObject.id + " has no Bullet");
        // An object that cannot act as a bullet is removed, or one would be left in the scene with
        // each shot.
        engine::Destroy(obj);
        return;
    }
    bullet->DroneInitialization(target, characterStats.Attack);
    // The bullet carries the skill id itself, because its hit comes after this call has ended.
    bullet->sourceSkillId = SourceSkillId();
}

void SummonUnit::UnitAttack(Monster* monster) {
    if (!monster) return;
    AddOnce(targetMonsters, monster);
    // Later arrivals only join the list; the fight in progress keeps its target.
    if (currentTarget) return;
    currentTarget = monster;
    ChangeToAttackState();
}

void SummonUnit::CharacterMoveToTarget(Monster* monster) {
    if (!monster) return;
    // Once only: a second entry would outlive the first's removal and be aimed at after death.
    AddOnce(targetMonsters, monster);
    targetPos = monster->transform().position();
    ChangeToAttackState();
}

void SummonUnit::RemoveUnit(Monster* monster) {
    // Null matches the entries whose reference has gone and leaves the living ones in place.
    std::erase_if(targetMonsters,
                  [monster](const auto& r) { return monster ? r.RefersTo(monster) : !r; });
}

}  // namespace Quarlow::TowerDefense
