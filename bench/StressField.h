#pragma once

// A crowded battlefield for the stress benchmark: spawn groups of shipped monster kinds, made and
// released through the game's own spawn groups, spread along x so that they keep walking, and
// topped up from the groups' pools (at the far end) as the tower shoots them down.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "battle/Tower.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/content/ContentDatabase.h"
#include "match/MonsterSpawner.h"
#include "match/SubSpawner.h"
#include "match/WaveMonsterData.h"

namespace fight_bench {

class StressField {
public:
    static constexpr float FIELD_START_X = 0;
    static constexpr float FIELD_END_X = 60;

    struct Kind {
        std::string monsterId;  // MonsterData asset id
        int count = 0;
    };

    // Makes one group per kind under the spawner's spawn point of its altitude and releases
    // `count` monsters of it, spread evenly over [FIELD_START_X, FIELD_END_X]. False (with the
    // reason) when the scene or the content lacks something.
    bool Build(engine::content::ContentDatabase& db, Quarlow::TowerDefense::MonsterSpawner& spawner,
               Quarlow::TowerDefense::Tower& tower, const std::vector<Kind>& kinds,
               std::string& why) {
        using namespace Quarlow::TowerDefense;
        for (const Kind& kind : kinds) {
            MonsterData* data = db.Get<MonsterData>(kind.monsterId);
            if (!data) return why = "no monster data " + kind.monsterId, false;
            engine::Transform* parent = data->IsFly() ? spawner.monsterFlySpawnTransform
                                                      : spawner.monsterGroundSpawnTransform;
            if (!parent) return why = "the spawner has no spawn point for " + kind.monsterId, false;
            engine::GameObject* obj =
                engine::GameObject::Create("Stress " + kind.monsterId, parent->gameObject());
            auto* group = obj->AddComponent<SubSpawner>();
            WaveMonsterData entry;
            entry.MonsterObjectData = data;
            entry.SpawnAmount = 1 << 30;
            // One monster now and no repeating action: the field releases the rest itself.
            entry.SpawnIterationTime = 0;
            group->Initialization(entry, parent, 1, &tower, false);
            Group g{group, kind.count};
            Place(g, g.group->poolObjects.empty() ? nullptr : g.group->poolObjects.front().Get(),
                  0);
            for (int i = 1; i < kind.count; ++i) {
                engine::GameObject* m = Release(g);
                if (!m) return why = "group of " + kind.monsterId + " released nothing", false;
                Place(g, m, i);
            }
            groups_.push_back(g);
        }
        return true;
    }

    // Releases monsters at the far end until every group has its count alive again.
    int TopUp() {
        int released = 0;
        for (Group& g : groups_) {
            for (int alive = Alive(g); alive < g.count; ++alive) {
                engine::GameObject* m = Release(g);
                if (!m) break;
                const engine::Vec3 p = m->transform().position();
                m->transform().SetPosition({FIELD_END_X + jitter_(rng_), p.y, p.z});
                ++released;
            }
        }
        return released;
    }

    int Alive() const {
        int n = 0;
        for (const Group& g : groups_) n += Alive(g);
        return n;
    }

private:
    struct Group {
        Quarlow::TowerDefense::SubSpawner* group;
        int count;
    };

    static int Alive(const Group& g) {
        int n = 0;
        for (const auto& ref : g.group->poolObjects) {
            engine::GameObject* obj = ref.Get();
            if (!obj || !obj->activeSelf()) continue;
            auto* m = obj->GetComponent<Quarlow::TowerDefense::Monster>();
            if (m && !m->isDead) ++n;
        }
        return n;
    }
    // The group's own release; returns the object it took (the first idle one of its pool, or
    // the one it appended).
    static engine::GameObject* Release(Group& g) {
        auto& pool = g.group->poolObjects;
        engine::GameObject* next = nullptr;
        for (const auto& ref : pool)
            if (ref && !ref->activeSelf()) {
                next = ref.Get();
                break;
            }
        const std::size_t sizeBefore = pool.size();
        g.group->SpawnMonster();
        if (!next && pool.size() > sizeBefore) next = pool.back().Get();
        return next && next->activeSelf() ? next : nullptr;
    }
    void Place(const Group& g, engine::GameObject* m, int index) {
        if (!m) return;
        const float span = FIELD_END_X - FIELD_START_X;
        const float x =
            FIELD_START_X + span * (static_cast<float>(index) + 0.5f) / static_cast<float>(g.count);
        const engine::Vec3 p = m->transform().position();
        m->transform().SetPosition({x + jitter_(rng_), p.y, p.z});
    }

    std::vector<Group> groups_;
    std::mt19937 rng_{12345};
    std::uniform_real_distribution<float> jitter_{0.0f, 0.5f};
};

}  // namespace fight_bench
