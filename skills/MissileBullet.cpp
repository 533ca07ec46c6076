/*
 * Steers a rocket along one of two paths chosen at launch: the inherited straight flight, or a
 * climb through the scene's curve points followed by a dive. Initialization must run first, as it
 * chooses the path and resets the progress along it. The straight path ends in FlyToTarget and the
 * dive in BulletEnd; both lead to StartDealDam and from there to the DestroyBullet override.
 */
#include "skills/MissileBullet.h"

#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "core/GameValue.h"
#include "core/IngameGlobalData.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

void MissileBullet::Initialization(Character* target, const SkillData& skill) {
    basePosition = transform().position();
    SkillBullet::Initialization(target, skill);
    isMissileDestroyed = false;
    currentPoint = 0;
    const auto* monster = dynamic_cast<const Monster*>(target);
    isTweenMove = false;
    // A flying monster, or a target that is not a monster, leaves the straight path in place.
    if (monster && !monster->IsFly()) {
        const engine::Vec3 aim = monster->targetPoint ? monster->targetPoint->position()
                                                      : monster->transform().position();
        // A distance of exactly 5 still flies straight; 5.1 takes the curve.
        isTweenMove = engine::Vec3::Distance(basePosition, aim) > CURVE_DISTANCE;
    }
}

float MissileBullet::MoveFacing(engine::Vec3 to, float step) {
    const engine::Vec3 pos = transform().position();
    const engine::Vec3 d = to - pos;
    // Once at the goal there is no direction to face, so the last angle stays.
    if (d.x != 0 || d.y != 0) transform().SetRotationZ(Bullet::LookAt2D(d));
    const engine::Vec3 next = engine::Vec3::MoveTowards(pos, to, step);
    transform().SetPosition(next);
    return engine::Vec3::Distance(next, to);
}

void MissileBullet::FixedUpdate() {
    if (!launched || isMissileDestroyed || isDestroyed) return;
    const float dt = engine::Time::deltaTime();
    if (!isTweenMove) {
        // True means the bullet has already ended, so it must not be turned any more.
        if (FlyToTarget(dt)) return;
        const engine::Vec3 d = targetPosition - transform().position();
        if (d.x != 0 || d.y != 0) transform().SetRotationZ(Bullet::LookAt2D(d));
        return;
    }
    const IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    // Without anchors the count is 0 and the rocket goes straight into its dive.
    const int points = anchors ? static_cast<int>(anchors->RocketCurvePoints.size()) : 0;
    // A missing curve point is skipped.
    while (currentPoint < points && !anchors->RocketCurvePoints[currentPoint]) ++currentPoint;
    if (currentPoint < points) {
        const engine::Vec3 p = anchors->RocketCurvePoints[currentPoint]->position();
        if (MoveFacing(p, bulletSpeed * dt) <= CURVE_POINT_REACHED) ++currentPoint;
        return;
    }
    // The dive aims half a unit short along x: a target at x 4 is met at 3.5.
    const engine::Vec3 dive{targetPosition.x + DIVE_X_OFFSET, targetPosition.y, targetPosition.z};
    if (MoveFacing(dive, DIVE_SPEED_FACTOR * bulletSpeed * dt) <= DIVE_REACHED) BulletEnd();
}

void MissileBullet::BulletEnd() {
    if (isMissileDestroyed || isDestroyed) return;
    // Set before the damage, so that a second call returns early.
    isMissileDestroyed = true;
    StartDealDam();
}

void MissileBullet::PlayEndAudio() {
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_ROCKET, false);
}

void MissileBullet::DestroyBullet() {
    isDestroyed = true;
    if (spriteRenderer) spriteRenderer->gameObject()->SetActive(false);
    if (!exploseVFX) {
        engine::Destroy(gameObject());
        return;
    }
    exploseVFX->gameObject()->SetActive(true);
    exploseVFX->Play();
    // The object outlives its hidden body until the explosion has played.
    Invoke("DestroyObject", exploseVFX->duration, [this] { engine::Destroy(gameObject()); });
}

void MissileBullet::UnlockHiddenLevel() {
    SkillBullet::UnlockHiddenLevel();
    if (spriteRenderer && !hiddenMissile.empty()) spriteRenderer->SetSkin(hiddenMissile);
}

}  // namespace Quarlow::TowerDefense
