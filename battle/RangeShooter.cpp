/*
 * Keeps the list of monsters in range and the repeating attack in step. The first monster to
 * register starts the attack, and the subclass's AttackTarget and AttackPeriod decide what it does
 * and how often.
 */
#include "battle/RangeShooter.h"

#include <algorithm>

#include "battle/Monster.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

namespace {
constexpr float RANGE_HEIGHT = 8;
}

bool RangeShooter::InRange(const Monster* monster) const {
    return std::any_of(monsterInRange.begin(), monsterInRange.end(),
                       [monster](const auto& m) { return m.RefersTo(monster); });
}

void RangeShooter::RegisterTarget(Monster* monster) {
    if (!monster || InRange(monster)) return;
    monsterInRange.emplace_back(monster);
    // The monster is listed before this test, so one that enters during a running attack can still
    // be chosen later.
    if (isAttacking || isDestroyed) return;
    isAttacking = true;
    StartAttacking();
}

void RangeShooter::RemoveTarget(Monster* monster) {
    if (!monster) {
        SweepDeadTargets();
        return;
    }
    auto it = std::find_if(monsterInRange.begin(), monsterInRange.end(),
                           [monster](const auto& m) { return m.RefersTo(monster); });
    if (it == monsterInRange.end()) return;
    if (currentTarget.RefersTo(monster)) CancelAttack();
    monsterInRange.erase(it);
}

void RangeShooter::CancelAttack() {
    isAttacking = false;
    CancelInvoke(ATTACK_TARGET);
}

void RangeShooter::StartAttacking() {
    // Cancelled first so that two repeats never run side by side; the delay of 0 makes the first
    // attack due at once.
    CancelInvoke(ATTACK_TARGET);
    InvokeRepeating(ATTACK_TARGET, 0, AttackPeriod(), [this] { AttackTarget(); });
}

void RangeShooter::SweepDeadTargets() {
    std::erase_if(monsterInRange, [](const auto& m) { return !m; });
}

void RangeShooter::ForgetTarget(const Monster* monster) {
    // Unlike RemoveTarget this leaves the repeating attack running, so the caller decides whether
    // to stop it.
    if (currentTarget.RefersTo(monster)) currentTarget.Reset();
    std::erase_if(monsterInRange, [monster](const auto& m) { return m.RefersTo(monster); });
}

void RangeShooter::SizeRange(engine::BoxCollider* area, float range) {
    if (area) area->size = {range, RANGE_HEIGHT};
}

}  // namespace Quarlow::TowerDefense
