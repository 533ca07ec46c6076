/*
 * Drops a meteor by tween and deals area damage once. While it falls, trigger contacts keep three
 * lists of the targets now touching it. Either the end of the tween or a short timer after the
 * first contact calls ExploseMeteor, which damages whatever is listed and hands over to
 * FinishMeteorBlast.
 */
#include "battle/MonsterMeteorBullet.h"

#include <algorithm>

#include "battle/MeteorBlast.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

namespace Quarlow::TowerDefense {

namespace {

// A target with several colliders can enter more than once, yet must be damaged once.
template <class T>
void AddOnce(std::vector<engine::WeakRef<T>>& list, T* item) {
    if (!item) return;
    if (std::none_of(list.begin(), list.end(), [item](const auto& r) { return r == item; }))
        list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<engine::WeakRef<T>>& list, const T* item) {
    // A null item removes the entries whose objects no longer exist.
    std::erase_if(list, [item](const auto& r) { return item ? r.RefersTo(item) : !r; });
}

}  // namespace

void MonsterMeteorBullet::Initialization(int dam, engine::Vec3 location) {
    // The fall begins at the parent's origin, so the parent's position decides where the meteor
    // appears.
    transform().SetLocalPosition({0, 0, 0});
    damage = dam;
    moveSeq = engine::Tweens::Move(transform(), location, FALL_SECONDS).OnComplete([this] {
        ExploseMeteor();
    });
}

void MonsterMeteorBullet::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        Tower* t = obj->GetComponentInParent<Tower>();
        if (!t) return;
        AddOnce(nearByTower, t);
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        SubTower* t = obj->GetComponentInParent<SubTower>();
        if (!t) return;
        AddOnce(nearbySubTower, t);
    } else if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        SummonUnit* u = obj->GetComponentInParent<SummonUnit>();
        if (!u) return;
        AddOnce(nearBySummonUnit, u);
    } else {
        return;
    }
    isMonsterContect = true;
    // Contact ends the fall; from here the timer brings the explosion.
    moveSeq.Kill();
    // The 0.05 s wait lets other targets in reach join the lists before the damage is dealt.
    // Contacts during the wait do not start a second timer.
    if (!isInvoke && !IsInvoking("ExploseMeteor"))
        Invoke("ExploseMeteor", CONTACT_DELAY, [this] { ExploseMeteor(); });
}

void MonsterMeteorBullet::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (obj->CompareTag(TAG_VALUE::TOWER_TAG)) {
        RemoveFrom(nearByTower, obj->GetComponentInParent<Tower>());
    } else if (obj->CompareTag(TAG_VALUE::SUB_TOWER_TAG)) {
        RemoveFrom(nearbySubTower, obj->GetComponentInParent<SubTower>());
    } else if (obj->CompareTag(TAG_VALUE::SUMMON_UNIT_TAG)) {
        RemoveFrom(nearBySummonUnit, obj->GetComponentInParent<SummonUnit>());
    }
}

void MonsterMeteorBullet::ExploseMeteor() {
    if (isInvoke || IsDestroyed()) return;
    // Set before any damage, so that a call made during the hits returns at once.
    isInvoke = true;
    moveSeq.Kill();
    // Copies: a hit may make a target leave (a falling sub-tower is deactivated).
    const auto towers = nearByTower;
    const auto subTowers = nearbySubTower;
    const auto units = nearBySummonUnit;
    for (const auto& r : towers)
        if (Tower* t = r.Get()) t->Attacked(damage);
    for (const auto& r : subTowers)
        if (SubTower* t = r.Get()) t->Attacked(damage);
    for (const auto& r : units)
        if (SummonUnit* u = r.Get()) u->CharacterAttacked(damage);
    // The contact flag is not cleared on exit, so a meteor that touched a target uses destroyVfx
    // even if that target has left.
    FinishMeteorBlast(*this, meteorObject, isMonsterContect ? destroyVfx : vfxObject);
}

}  // namespace Quarlow::TowerDefense
