/*
 * Runs an enemy as a small state machine of walking, attacking and dying. MonsterRange hands it
 * targets through MonsterAttack and RegisterAttacker, which store a weak reference and switch to
 * the attack state; Attack then takes the summon path or the tower path. Ranged monsters send a
 * MonsterBullet, melee ones hit the target directly. Death passes from ChangeToDieState through
 * UnitOutOfHealth to Monster_Complete, which waits for the death animation when there is one.
 */
#include "battle/Monster.h"

#include "battle/MonsterBullet.h"
#include "battle/MonsterData.h"
#include "battle/MonsterRange.h"
#include "battle/ObjectSpawner.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "core/DamageLedger.h"
#include "core/GameData.h"
#include "core/GameValue.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {

// Null counts as inactive, so the result of a weak reference's Get can be passed straight in.
bool ActiveObject(const engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

}  // namespace

bool Monster::IsFly() const {
    return monsterData && monsterData->MonsterAltitude == MonsterAltitude::Fly;
}

bool Monster::IsCampaign() {
    const GameData* data = GameData::Instance.Get();
    // Without a GameData instance the campaign rules apply.
    return !data || data->SelectedMode == GameMode::Campaign;
}

void Monster::PlayCharacterSound(std::string_view name) {
    AudioManager::Instance()->PlayCharacterSound(std::string(name), false);
}

void Monster::PlayRandomCharacterSound(std::initializer_list<std::string_view> names) {
    if (names.size() == 0) return;
    // With six names pick must stay within 0 to 5, so this relies on Range leaving out its upper
    // bound.
    const int pick = engine::Random::Cosmetic().Range(0, static_cast<int>(names.size()));
    PlayCharacterSound(*(names.begin() + pick));
}

std::string_view Monster::AttackMeleeAnimation() const {
    return GAME_VALUE::ANIMATION_ATTACK_MELEE;
}
std::string_view Monster::AttackRangeAnimation() const {
    return GAME_VALUE::ANIMATION_ATTACK_BOW;
}
std::string_view Monster::MoveAnimation() const {
    return GAME_VALUE::ANIMATION_MOVE;
}

engine::Collider* Monster::BodyCollider() const {
    return gameObject()->GetComponent<engine::Collider>();
}

void Monster::Initialization(const MonsterData* data, Tower* tower, bool boss) {
    monsterData = data;
    isBoss = boss;
    if (!data) {
        // Without data the monster still walks, with the stats and bullet it already has.
        engine::Log::Warning("Monster " + gameObject()->name() + " has no monster data");
        CharacterMoveToTarget(tower);
        return;
    }
    // The monster needs stats of its own: the boss's death zeroes fields here that the shared data
    // must keep.
    characterStats = CommonFunction::CloneCharacterStats(data->MonsterStats, 1);
    if (skeleton) {
        if (!data->MonsterSpinSkinId.empty()) skeleton->SetSkin(data->MonsterSpinSkinId);
        skeleton->SetToSetupPose();
    }
    CharacterMoveToTarget(tower);
    if (!data->MonsterBullet.empty()) bulletObject = data->MonsterBullet;
    // A range of 0 or less leaves the box as the template set it; a range of 3 makes it 3 wide and
    // 15 high.
    if (characterStats.AttackRange > 0 && monsterRange && monsterRange->boxCollider)
        monsterRange->boxCollider->size = {characterStats.AttackRange, 15};
    PlayAppearSound();
}

// Starts from the monsterData already on this object; if that is null, the warning path above is
// taken.
void Monster::Initialization(Tower* tower, bool boss) {
    Initialization(monsterData, tower, boss);
}

void Monster::CharacterMoveToTarget(Tower* tower) {
    moveTargetTower = tower;
    // With a null tower targetPos keeps its old value, and the monster walks all the same.
    if (tower) targetPos = tower->transform().position();
    ChangeToMoveState();
}

// A monster can hold a tower, a sub-tower and a summon at once. If it is already attacking, the
// new target is just stored and the state change does nothing.
void Monster::MonsterAttack(Tower* towerScript) {
    if (!towerScript) return;
    towerScript->RegisterAttacker(this);
    targetTower = towerScript;
    ChangeToAttackState();
}

void Monster::MonsterAttack(SubTower* towerScript) {
    if (!towerScript) return;
    towerScript->RegisterAttacker(this);
    subTower = towerScript;
    ChangeToAttackState();
}

void Monster::RegisterAttacker(SummonUnit* summonUnit) {
    if (!summonUnit) return;
    targetSummon = summonUnit;
    // Sends Attack down the summon path until AttackSummonUnit finds the unit gone or inactive.
    isAttackSummon = true;
    ChangeToAttackState();
}

// A tower that is not the current target changes nothing. Null clears a reference whose object no
// longer exists and leaves a live target alone.
void Monster::RemoveTargetTower(const Tower* tower) {
    if (tower ? targetTower.RefersTo(tower) : !targetTower) targetTower.Reset();
}

void Monster::RemoveTargetSubTower(const SubTower* tower) {
    if (tower ? subTower.RefersTo(tower) : !subTower) subTower.Reset();
}

void Monster::RemoveTargetSummon(const SummonUnit* summonUnit) {
    if (summonUnit ? targetSummon.RefersTo(summonUnit) : !targetSummon) targetSummon.Reset();
}

void Monster::OnEnable() {
    Character::OnEnable();
    EventRegister::EventStart<BossKilledEvent>(this);
    EventRegister::EventStart<PlayerTowerDestroyedEvent>(this);
    // UnitOutOfHealth switches the body off, so a monster that is enabled again needs it back.
    if (engine::Collider* body = BodyCollider()) body->SetEnabled(true);
    clearedByBossDeath_ = false;
}

void Monster::OnDisable() {
    EventRegister::EventStop<BossKilledEvent>(this);
    EventRegister::EventStop<PlayerTowerDestroyedEvent>(this);
}

void Monster::Idle() {
    // Once the player's tower is destroyed the monster stays idle instead of walking on.
    if (!isPlayerTowerDestroyed && !targetTower) ChangeToMoveState();
}

void Monster::Move() {
    // Undoes the mirroring that FaceTowards may have left from an attack.
    if (skeleton) skeleton->flipX = false;
    // The walk goes straight left and does not steer by targetPos. At speed 2 a frame of 0.02 s
    // moves it 0.04.
    const float step = MoveSpeed() * engine::Time::deltaTime();
    transform().SetPosition(transform().position() + engine::Vec3{-1, 0, 0} * step);
}

void Monster::Attack() {
    if (isAttackSummon) {
        AttackSummonUnit();
    } else {
        AttackTower();
    }
    PlayAttackSound();
}

void Monster::PlayAttackSound() {
    PlayRandomCharacterSound({GAME_VALUE::SOUND_ENEMY_HIT1, GAME_VALUE::SOUND_ENEMY_HIT2,
                              GAME_VALUE::SOUND_ENEMY_HIT3, GAME_VALUE::SOUND_ENEMY_HIT4,
                              GAME_VALUE::SOUND_ENEMY_HIT5, GAME_VALUE::SOUND_ENEMY_HIT6});
}

void Monster::FaceTowards(engine::Vec3 point) {
    if (!skeleton) return;
    const engine::Vec3 dir =
        CommonFunction::GetDirectionBetweenTwoPoints(transform().position(), point);
    skeleton->flipX = dir.x > 0;
}

void Monster::PlayOnce(std::string_view animation) {
    if (skeleton) skeleton->SetAnimation(0, std::string(animation), false);
}

// A deactivated object can still be reached through its weak reference, so existence alone does
// not make it a valid target.
void Monster::ForgetInactiveTargets() {
    if (!ActiveObject(subTower.Get())) subTower.Reset();
    if (!ActiveObject(targetSummon.Get())) targetSummon.Reset();
    if (!ActiveObject(targetTower.Get())) targetTower.Reset();
}

void Monster::AttackTower() {
    ForgetInactiveTargets();
    if (!subTower && !targetSummon && !targetTower) {
        ChangeToMoveState();
        return;
    }
    // A sub-tower takes precedence over the tower, both for facing and for the melee hit below.
    if (SubTower* st = subTower.Get()) {
        FaceTowards(st->transform().position());
    } else if (Tower* t = targetTower.Get()) {
        FaceTowards(t->transform().position());
    }
    // No damage is dealt here for ranged monsters; the bullet carries the attack value and applies
    // it on impact.
    if (IsRanged()) {
        PlayOnce(AttackRangeAnimation());
        SpawnBullet(false);
        return;
    }
    if (SubTower* st = subTower.Get()) {
        st->Attacked(characterStats.Attack);
    } else if (Tower* t = targetTower.Get()) {
        t->Attacked(characterStats.Attack);
    }
}

void Monster::AttackSummonUnit() {
    SummonUnit* unit = targetSummon.Get();
    if (!ActiveObject(unit)) {
        // Clearing the flag makes the next Attack go to AttackTower. If the monster is already in
        // the attack state, the ChangeToAttackState call below has no effect.
        isAttackSummon = false;
        if (ActiveObject(targetTower.Get()) || ActiveObject(subTower.Get())) {
            ChangeToAttackState();
        } else {
            ChangeToMoveState();
        }
        return;
    }
    FaceTowards(unit->transform().position());
    if (IsRanged()) {
        PlayOnce(AttackRangeAnimation());
        SpawnBullet(true);
        return;
    }
    unit->CharacterAttacked(characterStats.Attack);
}

void Monster::SpawnBullet(bool attackSummon) {
    SummonUnit* unit = attackSummon ? targetSummon.Get() : nullptr;
    // At most one of the three pointers ends up set: the summon if asked for, else an active
    // sub-tower, else the tower.
    SubTower* st = !attackSummon && ActiveObject(subTower.Get()) ? subTower.Get() : nullptr;
    Tower* tower = !attackSummon && !st ? targetTower.Get() : nullptr;
    // Checked before spawning, so that no bullet is created without something to aim at.
    if (!unit && !st && !tower) return;
    const engine::Vec3 at =
        bulletShootTransform ? bulletShootTransform->position() : transform().position();
    engine::GameObject* obj = ObjectSpawner::Spawn(bulletObject, at);
    if (!obj) return;
    auto* bullet = obj->GetComponent<MonsterBullet>();
    // An object without the component would have neither target nor damage, so it is removed
    // again.
    if (!bullet) {
        engine::Log::Warning("Template " + bulletObject.id + " has no MonsterBullet");
        engine::Destroy(obj);
        return;
    }
    const int dam = characterStats.Attack;
    if (unit) {
        bullet->Initialization(unit, dam);
    } else if (st) {
        bullet->Initialization(st, dam);
    } else {
        bullet->Initialization(tower, dam);
    }
}

void Monster::CancelAttack() {
    // Same rule as Idle: a monster with a tower target keeps its state.
    if (!isPlayerTowerDestroyed && !targetTower) ChangeToMoveState();
}

void Monster::ChangeToMoveState() {
    // Repeated calls must not restart the looping animation, and a dying monster must not walk
    // off.
    if (currentState == CharacterAnimationState::Move ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::Move;
    if (skeleton) skeleton->SetAnimation(0, std::string(MoveAnimation()), true);
}

void Monster::ChangeToAttackState() {
    if (currentState == CharacterAnimationState::Attack ||
        currentState == CharacterAnimationState::Die)
        return;
    currentState = CharacterAnimationState::Attack;
    // Ranged monsters get no loop here, because each shot plays its own animation through
    // PlayOnce.
    if (!IsRanged() && skeleton)
        skeleton->SetAnimation(0, std::string(AttackMeleeAnimation()), true);
}

void Monster::ChangeToDieState() {
    // A repeated call after death neither announces the kill again nor restarts the death
    // animation.
    if (currentState == CharacterAnimationState::Die) return;
    MonsterKilledEvent::Trigger(this);
    currentState = CharacterAnimationState::Die;
    UnitOutOfHealth();
}

void Monster::CharacterAttacked(int dam) {
    // The health bar is fetched on a hit, if none is attached yet, so an unhurt monster does not
    // take one here.
    if (!AttachedHealthBar()) {
        if (MonsterHealthBars* bars = MonsterHealthBars::Current.Get())
            characterHealthBar = bars->GetHealthBar(this);
    }
    // Comparing before and after counts the killing hit once: a further hit on a dead monster has
    // wasDead true and records no kill.
    const bool wasDead = isDead;
    Character::CharacterAttacked(dam);
    DamageLedger::Record(dam, isDead && !wasDead);
}

void Monster::UnitOutOfHealth() {
    isDead = true;
    // The body goes off first, so that it takes no more contacts while the death animation plays.
    if (engine::Collider* body = BodyCollider()) body->SetEnabled(false);
    PlayDieSound();
    std::shared_ptr<engine::FigureTrackEntry> entry;
    if (skeleton && skeleton->isActiveAndEnabled())
        entry = skeleton->SetAnimation(0, std::string(GAME_VALUE::ANIMATION_DIE), false);
    if (!entry) {
        // Without a death animation to wait for, the death ends at once.
        engine::FigureTrackEntry none;
        Monster_Complete(none);
        return;
    }
    // The base class's part of the death waits for this callback.
    entry->Complete = [this](engine::FigureTrackEntry& e) { Monster_Complete(e); };
}

void Monster::Monster_Complete(engine::FigureTrackEntry& /*entry*/) {
    isPlayedAnimation = true;
    Character::UnitOutOfHealth();
    // Sent after the boss's own death has been handled; in the campaign the other listening
    // monsters then lose their health.
    if (isBoss) BossKilledEvent::Trigger();
}

float Monster::GetAttackSpeed() {
    return CommonFunction::GetCurrentMonsterAttackSpeed(characterStats.AttackSpeed);
}

// Takes the health but does not start the death here. EXPDrop goes to 0 as well, so monsters
// cleared this way drop none, and the flag makes OutOfHealthWithoutHit book the kill as
// FIELD_CLEARED.
void Monster::OnEvent(BossKilledEvent /*e*/) {
    if (!IsCampaign() || isBoss) return;
    characterStats.EXPDrop = 0;
    characterStats.Health = 0;
    clearedByBossDeath_ = true;
}

void Monster::OutOfHealthWithoutHit() {
    // Only the step that sends the kill counts it, so that each kill has one source.
    if (currentState == CharacterAnimationState::Die) return;
    DamageLedger::RecordKill(clearedByBossDeath_ ? DamageLedger::FIELD_CLEARED
                                                 : DamageLedger::CurrentSource());
}

void Monster::OnEvent(PlayerTowerDestroyedEvent /*e*/) {
    // Set before going idle, since Idle and CancelAttack read it to decide whether to walk again.
    isPlayerTowerDestroyed = true;
    ChangeStateToIdle();
}

}  // namespace Quarlow::TowerDefense
