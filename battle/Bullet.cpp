/*
 * Carries a shot from launch to hit or landing. A launch call stores the damage, the start and the
 * landing point, and picks straight or curved flight; FixedUpdate then moves the shot and marks it
 * grounded near the landing point. A touched monster takes the damage at once and the shot is
 * deactivated, while a miss lies on the ground for a moment first. The object is reused, so a
 * launch must clear the state of the last flight.
 */
#include "battle/Bullet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/Monster.h"
#include "core/CommonFunction.h"
#include "core/DamageLedger.h"
#include "core/IngameGlobalData.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

namespace {

// Horizontal distances below this count as none: the parabola would divide by it.
constexpr float MIN_FLIGHT_DISTANCE = 1e-4f;

// Falls back to the monster's own position when it has no aim point.
engine::Vec3 AimOf(const Monster& m) {
    return m.targetPoint ? m.targetPoint->position() : m.transform().position();
}

}  // namespace

float Bullet::GroundLine() {
    const IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    return anchors && anchors->GroundTransform ? anchors->GroundTransform->position().y : 0.0f;
}

// For example, (1, 1) gives 45 and (0, -1) gives -90.
float Bullet::LookAt2D(engine::Vec3 forward) {
    return std::atan2(forward.y, forward.x) * 180.0f / std::numbers::pi_v<float>;
}

void Bullet::Face(engine::Vec3 point) {
    const engine::Vec3 d = point - transform().position();
    // With no direction to take, atan2 would give 0 and snap the shot to face right, so the old
    // angle is kept.
    if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) return;
    transform().SetRotationZ(LookAt2D(d));
}

void Bullet::ResetBulletData() {
    isGrounded = false;
    isMoveStraight = false;
    timer = 0;
    alreadyDealDam = false;
}

void Bullet::Aim(Monster* target, int dam) {
    damage = dam;
    targetCharacter = target;
    startPos = transform().position();
}

// The bullet must already stand at its muzzle, because Aim takes the start of the flight from the
// transform.
void Bullet::Initialization(Monster* target, int dam, bool isUseSkill) {
    ResetBulletData();
    sourceSkillId = 0;
    gameObject()->SetActive(true);
    bulletSprite = isUseSkill ? activeSkillSprite : inActiveSkillSprite;
    Aim(target, dam);
    if (!target) {
        // Without a monster the shot drops straight down to the ground below it.
        targetPos = {startPos.x, GroundLine(), 0};
        isMoveStraight = true;
        return;
    }
    const engine::Vec3 a = AimOf(*target);
    const float d = engine::Vec3::Distance(transform().position(), a);
    const float g = GroundLine();
    const bool fly = target->IsFly();
    const InGameData& tuning = CommonFunction::Tuning();
    engine::Rng& rng = engine::Random::Sim();
    if (d <= STRAIGHT_DISTANCE && !fly) {
        isMoveStraight = true;
        targetPos = {a.x, g, 0};
    } else if (d <= STRAIGHT_DISTANCE) {
        arcHeight = a.y + 1;
        targetPos = {a.x + 2, g, 0};
    } else if (fly) {
        // The arc height is added to the line from start to landing point, and the landing point
        // lies past the flyer. A flyer at x 10 and y 3 gives a landing x of 13 and an arc height
        // between 4 and 4.5.
        arcHeight = rng.Range(a.y + 1, a.y + 1.5f);
        targetPos = {a.x + 3, g, 0};
    } else if (!isUseSkill) {
        arcHeight = rng.Range(tuning.BULLET_ARC_HEIGHT_MIN, tuning.BULLET_ARC_HEIGHT_MAX);
        targetPos = {a.x, g, 0};
    } else {
        arcHeight = 0;
        targetPos = {a.x + 2, g, 0};
    }
    targetPoint = target->targetPoint;
    Face(targetPos);
}

// Unlike Initialization, this neither activates the object nor picks a sprite, and it uses no
// random arc: with an arc height of 0, MoveParabola follows a plain slanted line.
void Bullet::DroneInitialization(Monster* target, int dam) {
    // A reused shot starts afresh.
    ResetBulletData();
    sourceSkillId = 0;
    Aim(target, dam);
    if (!target) return;
    const engine::Vec3 a = AimOf(*target);
    const float d = engine::Vec3::Distance(transform().position(), a);
    const bool fly = target->IsFly();
    if (d <= STRAIGHT_DISTANCE && !fly) {
        isMoveStraight = true;
        targetPos = {a.x, GroundLine(), 0};
    } else {
        isMoveStraight = false;
        arcHeight = 0;
        targetPos = {fly ? a.x + 2 : a.x, GroundLine(), 0};
    }
    Face(targetPos);
}

void Bullet::OnEnable() {
    isGrounded = false;
    timer = 0;
    EventRegister::EventStart<MonsterKilledEvent>(this);
}

void Bullet::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
    // The local offset is dropped here, so a reused shot has to be placed again before its launch.
    transform().SetLocalPosition({0, 0, 0});
}

void Bullet::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    if (isGrounded) {
        timer += dt;
        if (timer >= GROUNDED_TIME) gameObject()->SetActive(false);
        return;
    }
    if (isMoveStraight) {
        MoveStraight(dt);
    } else {
        MoveParabola(dt);
    }
    // Measured in the view plane: the landing point has z 0, the flight keeps its own z.
    if ((transform().position().XY() - targetPos.XY()).Length() <= GROUNDED_DISTANCE)
        isGrounded = true;
}

void Bullet::MoveStraight(float dt) {
    transform().SetPosition(
        engine::Vec3::MoveTowards(transform().position(), targetPos, bulletSpeed * dt));
    if (!isGrounded) Face(targetPos);
}

// The speed is horizontal: x advances evenly and y is computed from x. The last factor is 0 at
// both ends and 1 halfway, so arcHeight is the lift at mid-flight. From (0, 2) to (8, 0) with
// arcHeight 3, x 4 gives a base of 1 and a height of 4.
void Bullet::MoveParabola(float dt) {
    if (isGrounded) return;
    const engine::Vec3 pos = transform().position();
    const float x0 = startPos.x;
    const float x1 = targetPos.x;
    const float span = x1 - x0;
    if (std::abs(span) < MIN_FLIGHT_DISTANCE) {
        // Nothing to fly across: the shot lands at once.
        transform().SetPosition({x1, targetPos.y, pos.z});
        isGrounded = true;
        return;
    }
    const float step = bulletSpeed * dt;
    // The last step stops exactly on the landing x. At speed 10 and a step of 0.02 s the shot
    // moves 0.2, so with 0.15 left it takes x1 rather than overshooting.
    const float nextX = std::abs(x1 - pos.x) <= step ? x1 : pos.x + (x1 > pos.x ? step : -step);
    const float t = std::clamp((nextX - x0) / span, 0.0f, 1.0f);
    const float baseY = startPos.y + (targetPos.y - startPos.y) * t;
    const float nextY = baseY + arcHeight * (nextX - x0) * (nextX - x1) / (-0.25f * span * span);
    const engine::Vec3 next{nextX, nextY, pos.z};
    // Turning must come before the move, since Face measures from the current position and would
    // find no distance afterwards.
    Face(next);
    transform().SetPosition(next);
}

void Bullet::OnTriggerEnter(engine::Collider& other) {
    if (isGrounded || alreadyDealDam) return;
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* monster = other.gameObject()->GetComponentInParent<Monster>();
    if (!monster) return;
    // Set before the hit is dealt, so that touching a second monster in the same step does no
    // damage.
    alreadyDealDam = true;
    DamageLedger::Scope source(sourceSkillId);
    monster->CharacterAttacked(damage);
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::TowerDefense
