#include "app/FightEffects.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/GameEventManager.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/FightMarks.h"

namespace brindle_app {

using Quarlow::TowerDefense::Monster;
using Quarlow::TowerDefense::Tower;

FightEffects::FightEffects(engine::FightMarks& marks, const engine::World& world)
    : marks_(marks), world_(world) {
    GameEventManager::AddListener<MonsterKilledEvent>(this);
    GameEventManager::AddListener<TowerLossHealthEvent>(this);
    GameEventManager::AddListener<PlayerTowerDestroyedEvent>(this);
    GameEventManager::AddListener<BossKilledEvent>(this);
}

FightEffects::~FightEffects() {
    GameEventManager::RemoveListener<MonsterKilledEvent>(this);
    GameEventManager::RemoveListener<TowerLossHealthEvent>(this);
    GameEventManager::RemoveListener<PlayerTowerDestroyedEvent>(this);
    GameEventManager::RemoveListener<BossKilledEvent>(this);
}

double FightEffects::Now() const {
    return world_.clock().unscaledTime;
}

FightEffects::Kind FightEffects::KindOf(const engine::Behaviour& behaviour) {
    const std::type_info* type = &typeid(behaviour);
    // The classes of a crowd's behaviours come round and round: a few remembered ones answer
    // before the table is searched.
    Recent& recent = recent_[(reinterpret_cast<std::uintptr_t>(type) >> 4) % RECENT];
    if (recent.type == type) return recent.kind;
    auto it = kinds_.find(type);
    if (it == kinds_.end())
        it = kinds_
                 .emplace(type, Kind{dynamic_cast<const Monster*>(&behaviour) != nullptr,
                                     dynamic_cast<const Tower*>(&behaviour) != nullptr})
                 .first;
    recent = {type, it->second};
    return it->second;
}

void FightEffects::Reset() {
    marks_.Clear();
    health_.clear();
}

void FightEffects::Update() {
    const double now = Now();
    marks_.Expire(now);
    // A figure whose health fell since the last look was struck.
    auto watch = [&](const engine::Figure* figure, int health) {
        if (!figure) return;
        const std::uint64_t id = figure->gameObject()->InstanceId();
        auto [it, added] = health_.try_emplace(id, health);
        if (!added && health < it->second) marks_.Flash(id, now);
        it->second = health;
    };
    // In the world's order, monsters first, as two searches by type would find them.
    // Whether a behaviour is active is asked of the monsters and towers only.
    towers_.clear();
    for (engine::Behaviour* b : world_.FindObjectsOfType<engine::Behaviour>(true)) {
        const Kind kind = KindOf(*b);
        if (!(kind.monster || kind.tower) || !b->isActiveAndEnabled()) continue;
        if (kind.monster)
            if (Monster* m = dynamic_cast<Monster*>(b); !m->isDead) watch(m->skeleton, m->Health());
        if (kind.tower) towers_.push_back(dynamic_cast<Tower*>(b));
    }
    for (Tower* t : towers_) {
        watch(t->skeleton, t->towerStats.Health);
        // Only a fallen tower: its health reads 0 for a moment before its stats are in.
        if (!t->isDestroyed) continue;
        // The building lies in ruins; its hero is gone from the top.
        if (t->skeleton) marks_.Ruin(t->skeleton->gameObject()->InstanceId());
        if (t->heroSkeleton) marks_.Hide(t->heroSkeleton->gameObject()->InstanceId());
    }
    // Pooled objects come back under the same id; a table of the gone ones would only grow.
    if (health_.size() > 4096) health_.clear();
}

void FightEffects::OnEvent(MonsterKilledEvent e) {
    Monster* m = e.killedCharacter;
    if (!m || m->IsDestroyed()) return;
    engine::Vec3 at = m->transform().position();
    float size = 0.8f;
    const engine::BoxCollider* body = nullptr;
    for (const engine::BoxCollider* box : m->gameObject()->GetComponents<engine::BoxCollider>())
        if (!body && box->enabled()) body = box;
    if (body) {
        const engine::Aabb b = body->bounds();
        at = {(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f, at.z};
        size = std::clamp(std::max(b.max.x - b.min.x, b.max.y - b.min.y), 0.4f, 3.0f);
    }
    std::string look;
    if (m->skeleton)
        look = m->skeleton->skin.empty() && !m->skeleton->skins.empty() ? m->skeleton->skins.front()
                                                                        : m->skeleton->skin;
    marks_.AddBurst({at.x, at.y}, look, size, Now());
    if (m->skeleton) health_.erase(m->skeleton->gameObject()->InstanceId());
}

void FightEffects::OnEvent(TowerLossHealthEvent) {
    marks_.Shake(TOWER_HIT_SHAKE, Now());
}

void FightEffects::OnEvent(PlayerTowerDestroyedEvent) {
    marks_.Shake(TOWER_FALL_SHAKE, Now());
}

void FightEffects::OnEvent(BossKilledEvent) {
    marks_.Shake(BOSS_FALL_SHAKE, Now());
}

}  // namespace brindle_app
