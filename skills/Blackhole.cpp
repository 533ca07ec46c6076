/*
 * Runs a timed field that pulls monsters toward its centre and damages them in pulses.
 * Initialization copies the skill, sizes the circle and gathers the monsters already inside; the
 * trigger callbacks then keep targetsInRange current. FixedUpdate counts down to the next pulse
 * and to the end of the field. The list holds weak references without duplicates, so a monster
 * with several colliders is hit once per pulse.
 */
#include "skills/Blackhole.h"

#include <algorithm>
#include <cmath>

#include "battle/Monster.h"
#include "core/DamageLedger.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/TriggerWorld.h"

namespace Quarlow::TowerDefense {

namespace {

// Step times subtracted one by one drift from the exact sums; without a margin a pulse or the
// end can slip a whole step late.
constexpr float STEP_EPSILON = 1e-4f;

// Asked at each pulse, because a monster can die or be disabled while it is still listed.
bool Usable(const Monster* m) {
    return m && !m->IsDestroyed() && m->isActiveAndEnabled() && !m->isDead;
}

}  // namespace

engine::CircleCollider* Blackhole::Circle() {
    if (!circleCollider) circleCollider = gameObject()->GetComponent<engine::CircleCollider>();
    return circleCollider;
}

void Blackhole::Initialization(const SkillData& skillBulletData) {
    skillData = skillBulletData;
    const Stats& stats = skillData.SkillStats;
    duration = stats.Duration;
    // Zero makes the first fixed step pulse at once instead of after PULSE_INTERVAL.
    timer = 0;
    if (engine::CircleCollider* circle = Circle()) {
        if (stats.AOERadius > 0) {
            circle->radius = stats.AOERadius;
        } else {
            engine::Log::Warning("Black hole of skill " + std::to_string(skillData.SkillId) +
                                 " has no AOERadius; it keeps its template's radius");
        }
    } else {
        engine::Log::Warning("Black hole " + gameObject()->name() + " has no circle area");
    }
    // The extra is added to the current scale, so every further call on the same object enlarges
    // it again.
    for (engine::GameObject* obj : upscaleObjects)
        if (obj)
            obj->transform().SetLocalScale(obj->transform().localScale() + stats.ExtraObjectScale);
    // Must follow the radius change, since the overlap test uses the circle as it now stands.
    CollectOverlapping();
}

void Blackhole::UnlockHiddenLevel() {
    if (normalVFX) normalVFX->SetActive(false);
    if (hiddenLvVFX) hiddenLvVFX->SetActive(true);
}

void Blackhole::CollectOverlapping() {
    engine::CircleCollider* circle = Circle();
    if (!circle || !circle->isActiveAndEnabled()) return;
    for (engine::Collider* c : world().FindObjectsOfType<engine::Collider>()) {
        if (c->gameObject() == gameObject() || !circle->CaresAbout(c->gameObject()->tag()))
            continue;
        if (engine::TriggerWorld::Overlaps(*circle, *c)) AddTarget(*c);
    }
}

void Blackhole::AddTarget(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = obj->GetComponentInParent<Monster>();
    if (!m) return;
    const bool known = std::any_of(targetsInRange.begin(), targetsInRange.end(),
                                   [m](const auto& r) { return r.RefersTo(m); });
    if (!known) targetsInRange.emplace_back(m);
}

void Blackhole::OnTriggerEnter(engine::Collider& other) {
    AddTarget(other);
}

// Joining on every overlapping step as well keeps the list right whatever happened between.
void Blackhole::OnTriggerStay(engine::Collider& other) {
    AddTarget(other);
}

void Blackhole::OnTriggerExit(engine::Collider& other) {
    const Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    // Expired references are swept out on the same pass. If the collider has no Monster, they are
    // all that goes.
    std::erase_if(targetsInRange, [m](const auto& r) { return !r || (m && r.RefersTo(m)); });
}

void Blackhole::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    timer -= dt;
    duration -= dt;
    // With steps of 0.02 s a pulse comes every fifth step. A leftover of 0.00001 after the fifth
    // still counts as due instead of waiting for the sixth. The timer restarts from the full
    // interval, so a step gives at most one pulse.
    if (timer <= STEP_EPSILON) {
        timer = PULSE_INTERVAL;
        Pulse();
    }
    // Checked after the pulse, so one that falls due on the last step still lands.
    if (duration <= STEP_EPSILON) engine::Destroy(gameObject());
}

void Blackhole::Pulse() {
    const Stats& stats = skillData.SkillStats;
    // Each pulse moves a monster by one step's travel: MoveSpeed 5 with a 0.02 s step gives 0.1
    // units.
    const float maxStep = stats.MoveSpeed * engine::Time::deltaTime();
    // A hit may kill and so remove a monster from the list while it is walked.
    const auto targets = targetsInRange;
    DamageLedger::Scope source(skillData.SkillId);
    for (const auto& ref : targets) {
        Monster* m = ref.Get();
        if (!Usable(m)) continue;
        if (!m->IsBoss()) Pull(*m, maxStep);
        m->CharacterAttacked(stats.Attack);
    }
}

void Blackhole::Pull(Monster& monster, float maxStep) const {
    // A skill without MoveSpeed still hits; it just does not pull.
    if (maxStep <= 0) return;
    const engine::Vec3 centre = transform().position();
    engine::Vec3 pos = monster.transform().position();
    if (monster.IsFly()) {
        pos = engine::Vec3::MoveTowards(pos, centre, maxStep);
    } else {
        const float dx = centre.x - pos.x;
        // Ground monsters move along x only and keep their height. With maxStep 0.1, a monster
        // 0.05 away lands exactly on the centre instead of overshooting, and one 3 away moves 0.1
        // closer.
        pos.x = std::abs(dx) <= maxStep ? centre.x : pos.x + std::copysign(maxStep, dx);
    }
    monster.transform().SetPosition(pos);
}

}  // namespace Quarlow::TowerDefense
