/*
 * Moves a shot toward one target and applies its damage on contact. An Initialization overload
 * stores the target and its type, and must run before the first FixedUpdate, which destroys a
 * bullet that has nothing to aim at. Each physics step then asks TargetAim for the current aim
 * point, so the shot follows a moving target until OnTriggerEnter matches it.
 */
#include "battle/MonsterBullet.h"

#include <cmath>
#include <numbers>

#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"

namespace Quarlow::TowerDefense {

namespace {

bool Active(const engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

// Falls back to the object's own position when it has no aim point.
engine::Vec3 AimOf(const engine::Component& c, const engine::Transform* point) {
    return point ? point->position() : c.transform().position();
}

}  // namespace

// Gives degrees counted from the positive x axis: (0, 1) gives 90 and (-1, 0) gives 180.
float MonsterBullet::LookAt2D(engine::Vec3 forward) {
    return std::atan2(forward.y, forward.x) * 180.0f / std::numbers::pi_v<float>;
}

void MonsterBullet::Launch(int dam, TargetType type) {
    damage = dam;
    startPos = transform().position();
    // Tells TargetAim which of the three references to follow.
    targetType = type;
}

void MonsterBullet::Initialization(SummonUnit* target, int dam) {
    targetSummon = target;
    Launch(dam, TargetType::Summon);
}

void MonsterBullet::Initialization(SubTower* target, int dam) {
    subTower = target;
    Launch(dam, TargetType::SubTower);
}

void MonsterBullet::Initialization(Tower* target, int dam) {
    targetTower = target;
    Launch(dam, TargetType::Tower);
}

bool MonsterBullet::TargetAim(engine::Vec3& aim) const {
    switch (targetType) {
        case TargetType::Tower:
            if (const Tower* t = targetTower.Get(); Active(t)) {
                aim = AimOf(*t, t->TargetPoint);
                return true;
            }
            return false;
        case TargetType::SubTower:
            if (const SubTower* t = subTower.Get(); Active(t)) {
                aim = AimOf(*t, t->TargetPoint);
                return true;
            }
            return false;
        case TargetType::Summon:
            if (const SummonUnit* u = targetSummon.Get(); Active(u)) {
                aim = AimOf(*u, u->targetPoint);
                return true;
            }
            return false;
    }
    return false;
}

bool MonsterBullet::HasAnyTarget() const {
    return targetTower || subTower || targetSummon;
}

void MonsterBullet::FixedUpdate() {
    engine::Vec3 aim;
    if (!TargetAim(aim)) {
        engine::Destroy(gameObject());
        return;
    }
    const engine::Vec3 pos = transform().position();
    // MoveTowards stops at the aim point instead of overshooting. At speed 5 a step of 0.02 s
    // covers at most 0.1.
    transform().SetPosition(
        engine::Vec3::MoveTowards(pos, aim, bulletSpeed * engine::Time::deltaTime()));
    if (!isRotate) {
        const engine::Vec3 d = aim - transform().position();
        // On top of the aim point there is no direction left, and atan2 of two zeros would snap
        // the shot to angle 0.
        if (std::abs(d.x) > 1e-6f || std::abs(d.y) > 1e-6f) transform().SetRotationZ(LookAt2D(d));
    }
}

void MonsterBullet::OnTriggerEnter(engine::Collider& other) {
    // Further contacts may arrive after the bullet was marked for destruction; this keeps it to
    // one hit.
    if (IsDestroyed()) return;
    if (!HasAnyTarget()) {
        engine::Destroy(gameObject());
        return;
    }
    engine::GameObject* obj = other.gameObject();
    if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        SummonUnit* unit = targetSummon.Get();
        // The collider may sit on a child, so the owner is looked up among the parents. Any unit
        // other than the target is passed through unharmed.
        if (!unit || obj->GetComponentInParent<SummonUnit>() != unit) return;
        unit->CharacterAttacked(damage);
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        SubTower* st = subTower.Get();
        if (!st || obj->GetComponentInParent<SubTower>() != st) return;
        st->Attacked(damage);
    } else if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        Tower* t = targetTower.Get();
        if (!t || obj->GetComponentInParent<Tower>() != t) return;
        t->Attacked(damage);
    } else {
        return;
    }
    engine::Destroy(gameObject());
}

}  // namespace Quarlow::TowerDefense
