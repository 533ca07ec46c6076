/*
 * Fires a beam at the target once instead of flying. Initialization hands the skill id and attack
 * to the beam's collider, FixedUpdate waits for a target that has not vanished, and Fire plays the
 * beam as a tween sequence. The isFiring flag here stops a second shot, while the collider's own
 * flag opens and closes the time in which hits count.
 */
#include "skills/SkillLazerBullet.h"

#include "battle/Bullet.h"
#include "battle/Character.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "skills/SkillLazerBulletCollider.h"

namespace Quarlow::TowerDefense {

void SkillLazerBullet::Initialization(Character* target, const SkillData& skill) {
    SkillBullet::Initialization(target, skill);
    if (bulletCollider) {
        bulletCollider->skillId = skillData.SkillId;
        bulletCollider->Initialization(skillData.SkillStats.Attack);
    }
}

void SkillLazerBullet::FixedUpdate() {
    if (!launched || isFiring || isDestroyed) return;
    const Character* target = targetCharacter.Get();
    if (Vanished(target)) return;
    // Set before Fire so that later physics steps return early and the beam starts once.
    isFiring = true;
    Fire(*target);
}

void SkillLazerBullet::Fire(const Character& target) {
    const engine::Vec3 aim =
        target.targetPoint ? target.targetPoint->position() : target.transform().position();
    // Without a beam no sequence would run to end the bullet, so it is ended here.
    if (!lazerObject) {
        DestroyBullet();
        return;
    }
    engine::Transform& beam = lazerObject->transform();
    const engine::Vec3 from = beam.position();
    beam.SetRotationZ(Bullet::LookAt2D(aim - from));
    const float length = (aim.XY() - from.XY()).Length();
    // The scale is the distance divided by the beam's length at scale 1: with beamSize.x 2 and a
    // target 6 away, ScaleX runs to 3. A missing or non-positive length counts as 1, which avoids
    // dividing by zero.
    const float unit =
        bulletCollider && bulletCollider->beamSize.x > 0 ? bulletCollider->beamSize.x : 1.0f;
    if (bulletCollider) bulletCollider->isFiring = true;
    beamSeq_ = engine::Tweens::NewSequence();
    beamSeq_.Append(engine::Tweens::ScaleX(beam, length / unit, GROW_SECONDS))
        .Append(engine::Tweens::ScaleY(beam, 0, SHRINK_SECONDS))
        .AppendCallback([this] {
            if (bulletCollider) bulletCollider->isFiring = false;
            DestroyBullet();
        });
}

void SkillLazerBullet::OnTriggerEnter(engine::Collider& other) {
    if (isFiring) return;
    SkillBullet::OnTriggerEnter(other);
}

}  // namespace Quarlow::TowerDefense
