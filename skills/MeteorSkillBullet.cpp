/*
 * Moves a meteor to its landing point with a tween and explodes it when the tween completes or
 * shortly after the first monster contact. The trigger calls keep the list of monsters in the
 * circle, and the explosion hurts those listed at that moment. isInvoke marks the explosion as
 * done.
 */
#include "skills/MeteorSkillBullet.h"

#include <algorithm>

#include "battle/Character.h"
#include "battle/MeteorBlast.h"
#include "core/DamageLedger.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/CircleCollider.h"
#include "engine/tween/Tweens.h"

namespace Quarlow::TowerDefense {

void MeteorSkillBullet::Initialization(const Stats& stats, engine::Vec3 location,
                                       int sourceSkillId) {
    damage = stats.Attack;
    skillId = sourceSkillId;
    landingPoint = location;
    if (circleCollider) circleCollider->radius = stats.AOERadius;
    // The extra is added, not multiplied: a scale of 2 with an extra of 0.5 becomes 2.5.
    for (engine::GameObject* obj : upscaleObjects)
        if (obj)
            obj->transform().SetLocalScale(obj->transform().localScale() + stats.ExtraObjectScale);
    moveSeq = engine::Tweens::Move(transform(), location, FALL_SECONDS).OnComplete([this] {
        ExploseMeteor();
    });
}

void MeteorSkillBullet::OnTriggerEnter(engine::Collider& other) {
    if (isInvoke) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Character* c = obj->GetComponentInParent<Character>();
    if (!c) return;
    if (std::any_of(nearByChar.begin(), nearByChar.end(), [c](const auto& r) { return r == c; }))
        return;
    nearByChar.emplace_back(c);
    isMonsterContect = true;
    // The fall stops here, but monsters that enter during the short delay still join the list and
    // are hit.
    moveSeq.Kill();
    if (!IsInvoking("ExploseMeteor"))
        Invoke("ExploseMeteor", CONTACT_DELAY, [this] { ExploseMeteor(); });
}

void MeteorSkillBullet::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    const Character* c = obj->GetComponentInParent<Character>();
    std::erase_if(nearByChar, [c](const auto& r) { return !r || r.RefersTo(c); });
}

void MeteorSkillBullet::ExploseMeteor() {
    if (isInvoke || IsDestroyed()) return;
    isInvoke = true;
    moveSeq.Kill();
    {
        // The scope must stay open around the hits, so that their damage counts for this skill.
        DamageLedger::Scope source(skillId);
        // A copy: a kill takes its monster out of the list.
        const auto hit = nearByChar;
        for (const auto& r : hit)
            if (Character* c = r.Get(); c && !c->isDead) c->CharacterAttacked(damage);
    }
    // A meteor that touched a monster ends with destroyVfx, one that met none with vfxObject.
    FinishMeteorBlast(*this, meteorObject, isMonsterContect ? destroyVfx : vfxObject);
}

}  // namespace Quarlow::TowerDefense
