/*
 * Flies a bullet to a fixed spot and deals its damage in one of two ways. Initialization must come
 * first: it copies the skill, fixes the spot and sets launched, without which neither flight nor
 * trigger entry does anything. An area bullet gathers monsters through the trigger calls and hits
 * them on arrival in StartDealDam, while a single-target bullet hits its target from
 * OnTriggerEnter. Both end in DestroyBullet, and isDestroyed keeps a finished bullet from acting
 * again.
 */
#include "skills/SkillBullet.h"

#include <algorithm>

#include "battle/Monster.h"
#include "battle/ObjectSpawner.h"
#include "core/DamageLedger.h"
#include "core/TagValue.h"
#include "engine/Effect.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/CircleCollider.h"
#include "skills/SkillEffect.h"

namespace Quarlow::TowerDefense {

bool SkillBullet::Vanished(const Character* character) {
    // The order matters: null and destroyed characters are ruled out before the game object is
    // asked.
    return !character || character->IsDestroyed() || !character->gameObject()->activeInHierarchy();
}

void SkillBullet::OnEnable() {
    EventRegister::EventStart<MonsterKilledEvent>(this);
}

void SkillBullet::OnDisable() {
    EventRegister::EventStop<MonsterKilledEvent>(this);
}

void SkillBullet::Initialization(Character* target, const SkillData& skill) {
    skillData = CloneSkillData(skill);
    targetCharacter = target;
    bulletSpeed = skillData.SkillStats.MoveSpeed;
    // Read once, so the bullet does not follow a moving target. With no target the spot is its own
    // position.
    targetPosition = target ? target->transform().position() : transform().position();
    if (skillData.IsAoe && circleCollider) circleCollider->radius = skillData.SkillStats.AOERadius;
    const engine::Vec3 extra = skillData.SkillStats.ExtraObjectScale;
    for (engine::GameObject* obj : upscaleObjects)
        if (obj) obj->transform().SetLocalScale(obj->transform().localScale() + extra);
    launched = true;
    stepsFlown_ = 0;
    PlayStartAudio();
}

void SkillBullet::FixedUpdate() {
    if (isDestroyed || !launched) return;
    FlyToTarget(engine::Time::deltaTime());
}

bool SkillBullet::FlyToTarget(float dt) {
    // Arrival is judged where the trigger areas last saw the bullet, so that an area bullet's
    // list is the circle it stands in (a bullet made on its target's spot included).
    const bool seen = stepsFlown_ > 0;
    ++stepsFlown_;
    const engine::Vec3 pos = transform().position();
    // Checked before the move, so arrival comes a step after reaching the spot: from 0.4 away at
    // 0.2 a step, two steps fly and the third ends it.
    if (seen && engine::Vec3::Distance(pos, targetPosition) <= ARRIVAL_DISTANCE) {
        StartDealDam();
        return true;
    }
    transform().SetPosition(engine::Vec3::MoveTowards(pos, targetPosition, bulletSpeed * dt));
    return false;
}

// A single-target bullet deals no damage here: reaching the spot without touching its target is a
// miss, and it ends without the end sound.
void SkillBullet::StartDealDam() {
    if (skillData.IsAoe) {
        DamageLedger::Scope source(skillData.SkillId);
        // A copy: a kill takes its monster out of the list.
        const auto inRange = targetInRange;
        for (const auto& ref : inRange) {
            Monster* m = ref.Get();
            if (Vanished(m) || m->isDead) continue;
            m->CharacterAttacked(skillData.SkillStats.Attack);
            // Comes after the damage, so a monster already dead from the hit gets no effect.
            ApplyEffect(skillData, m);
        }
        isDestroyed = true;
        PlayEndAudio();
    } else {
        isDestroyed = true;
    }
    DestroyBullet();
}

void SkillBullet::DestroyBullet() {
    // The object may live on while its effect plays, and this flag stops flight and new contacts
    // meanwhile.
    isDestroyed = true;
    if (!destroyVFX) {
        engine::Destroy(gameObject());
        return;
    }
    destroyVFX->gameObject()->SetActive(true);
    destroyVFX->Play();
    if (bulletObject) bulletObject->SetActive(false);
    Invoke("DestroyObject", destroyVFX->duration, [this] { engine::Destroy(gameObject()); });
}

void SkillBullet::UnlockHiddenLevel() {
    if (normalVFX) normalVFX->SetActive(false);
    if (hiddenLvVFX) hiddenLvVFX->SetActive(true);
}

void SkillBullet::OnTriggerEnter(engine::Collider& other) {
    if (isDestroyed || !launched) return;
    engine::GameObject* obj = other.gameObject();
    if (!skillData.IsAoe) {
        Character* target = targetCharacter.Get();
        // Once the target has vanished, the next collider touched ends the bullet without damage.
        if (Vanished(target)) {
            DestroyBullet();
            return;
        }
        Monster* monster = obj->CompareTag(TAG_VALUE::MONSTER_TAG)
                               ? obj->GetComponentInParent<Monster>()
                               : nullptr;
        // Other monsters on the way are passed through unharmed.
        if (!monster || monster != target) return;
        {
            DamageLedger::Scope source(skillData.SkillId);
            monster->CharacterAttacked(skillData.SkillStats.Attack);
            ApplyEffect(skillData, monster);
        }
        isDestroyed = true;
        PlayEndAudio();
        DestroyBullet();
        return;
    }
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* monster = obj->GetComponentInParent<Monster>();
    if (!monster) return;
    // One entry per monster; a second would hurt it twice on arrival.
    if (std::none_of(targetInRange.begin(), targetInRange.end(),
                     [monster](const auto& r) { return r == monster; }))
        targetInRange.emplace_back(monster);
}

void SkillBullet::OnTriggerExit(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    const Monster* monster = obj->GetComponentInParent<Monster>();
    // References that no longer point to a monster are cleared out on the same pass.
    std::erase_if(targetInRange, [monster](const auto& r) { return !r || r.RefersTo(monster); });
}

void SkillBullet::ApplyEffect(const SkillData& skill, Monster* monster) {
    if (!skill.UsingEffect || skill.EffectObject.empty() || Vanished(monster) || monster->isDead)
        return;
    // Compared by stat, not by skill: a running effect on the same stat blocks the new one, even
    // from another skill, and is not prolonged.
    for (const SkillEffect* e : monster->gameObject()->GetComponentsInChildren<SkillEffect>(true))
        if (e->modifiedStat == skill.EffectModifiedStat) return;
    // Made under the monster, which is where the search above will find it next time.
    engine::GameObject* obj = ObjectSpawner::Spawn(skill.EffectObject, monster->gameObject());
    if (!obj) return;
    SkillEffect* effect = obj->GetComponent<SkillEffect>();
    if (!effect) {
        engine::Log::Warning("Status effect " + skill.EffectObject.id + " has no SkillEffect");
        engine::Destroy(obj);
        return;
    }
    effect->Initialization(static_cast<float>(skill.EffectDuration), skill.EffectTick, nullptr,
                           skill.EffectModifiedStat, skill.EffectModifyAmount,
                           skill.EffectModifyPercent, monster, skill.SkillId);
}

}  // namespace Quarlow::TowerDefense
