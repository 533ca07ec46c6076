/*
 * Finds which monsters a turned laser beam hits and damages each of them once per shot.
 * FixedUpdate keeps an axis-aligned trigger box around the beam, and the trigger callbacks pass
 * whatever meets that box to TryHit. TryHit then tests the collider's bounds against the beam's
 * real corners, because the box also covers empty space beside a slanted beam. Initialization must
 * run before a shot, as it sets the damage and clears the list of monsters already hit.
 */
#include "skills/SkillLazerBulletCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "battle/Monster.h"
#include "core/DamageLedger.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

namespace {

// Separating axis test of a convex polygon against an axis-aligned box.
bool PolygonTouchesBox(const std::vector<engine::Vec2>& poly, const engine::Aabb& box) {
    const std::array<engine::Vec2, 4> boxCorners{
        engine::Vec2{box.min.x, box.min.y}, engine::Vec2{box.max.x, box.min.y},
        engine::Vec2{box.max.x, box.max.y}, engine::Vec2{box.min.x, box.max.y}};
    std::vector<engine::Vec2> axes{{1, 0}, {0, 1}};
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const engine::Vec2 a = poly[i];
        const engine::Vec2 b = poly[(i + 1) % poly.size()];
        // This is the edge turned by 90 degrees. It needs no normalizing, since both shapes are
        // projected on the same axis and only compared with each other.
        axes.push_back({a.y - b.y, b.x - a.x});
    }
    for (const engine::Vec2 axis : axes) {
        // A beam scaled to nothing has edges of zero length, which give no direction to test.
        if (axis.x == 0 && axis.y == 0) continue;
        float pMin = std::numeric_limits<float>::max(), pMax = -pMin;
        for (const engine::Vec2 p : poly) {
            const float d = p.x * axis.x + p.y * axis.y;
            pMin = std::min(pMin, d);
            pMax = std::max(pMax, d);
        }
        float bMin = std::numeric_limits<float>::max(), bMax = -bMin;
        for (const engine::Vec2 p : boxCorners) {
            const float d = p.x * axis.x + p.y * axis.y;
            bMin = std::min(bMin, d);
            bMax = std::max(bMax, d);
        }
        // One axis with a gap proves the shapes apart. The comparison is strict, so shapes that
        // just touch count as a hit.
        if (pMax < bMin || bMax < pMin) return false;
    }
    return true;
}

}  // namespace

void SkillLazerBulletCollider::Initialization(int dam) {
    damage = dam;
    hitMonsters.clear();
}

std::vector<engine::Vec2> SkillLazerBulletCollider::BeamCorners() const {
    const engine::Transform& t = beam ? *beam : transform();
    const engine::Vec3 origin = t.position();
    const engine::Vec3 scale = t.lossyScale();
    // The length keeps the sign of the scale, so a mirrored beam points the other way; the
    // thickness uses the absolute value because it spreads to both sides.
    const float length = beamSize.x * scale.x;
    const float half = 0.5f * beamSize.y * std::abs(scale.y);
    const float angle = t.rotationZ() * std::numbers::pi_v<float> / 180.0f;
    const engine::Vec2 along{std::cos(angle), std::sin(angle)};
    const engine::Vec2 across{-along.y, along.x};
    const engine::Vec2 o = origin.XY();
    const engine::Vec2 end{o.x + along.x * length, o.y + along.y * length};
    return {{o.x + across.x * half, o.y + across.y * half},
            {end.x + across.x * half, end.y + across.y * half},
            {end.x - across.x * half, end.y - across.y * half},
            {o.x - across.x * half, o.y - across.y * half}};
}

void SkillLazerBulletCollider::FitBox() {
    if (!boxCollider) return;
    const std::vector<engine::Vec2> corners = BeamCorners();
    engine::Vec2 lo = corners.front(), hi = corners.front();
    for (const engine::Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // The box is sized in this object's space.
    const engine::Vec3 s = boxCollider->transform().lossyScale();
    // A scale close to zero is replaced by 1 to keep the divisions below finite.
    const float sx = std::abs(s.x) > 1e-6f ? s.x : 1.0f;
    const float sy = std::abs(s.y) > 1e-6f ? s.y : 1.0f;
    const engine::Vec3 at = boxCollider->transform().position();
    // Size divides by the absolute scale so it cannot turn negative, while the offset keeps the
    // sign. With lo.x 2, hi.x 6, the object at x 1 and scale 2, the width is 2 and the offset 1.5.
    boxCollider->size = {(hi.x - lo.x) / std::abs(sx), (hi.y - lo.y) / std::abs(sy)};
    boxCollider->offset = {(0.5f * (lo.x + hi.x) - at.x) / sx, (0.5f * (lo.y + hi.y) - at.y) / sy};
}

void SkillLazerBulletCollider::FixedUpdate() {
    FitBox();
}

void SkillLazerBulletCollider::OnTriggerEnter(engine::Collider& other) {
    TryHit(other);
}

// A monster may enter the box before the beam is firing or reaches it, so the test is repeated
// while it stays inside.
void SkillLazerBulletCollider::OnTriggerStay(engine::Collider& other) {
    TryHit(other);
}

void SkillLazerBulletCollider::TryHit(engine::Collider& other) {
    if (!isFiring) return;
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = obj->GetComponentInParent<Monster>();
    if (!m || m->isDead) return;
    // Compared by monster and not by collider, so a monster with several colliders still takes one
    // hit.
    if (std::any_of(hitMonsters.begin(), hitMonsters.end(), [m](const auto& r) { return r == m; }))
        return;
    if (!PolygonTouchesBox(BeamCorners(), other.bounds())) return;
    hitMonsters.emplace_back(m);
    DamageLedger::Scope source(skillId);
    m->CharacterAttacked(damage);
}

}  // namespace Quarlow::TowerDefense
