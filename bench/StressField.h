#pragma once

// A crowded battlefield for the stress benchmark: spawn groups of shipped monster kinds, made and
// released through the game's own spawn groups, spread along x so that they keep walking, and
// topped up from the groups' pools (at the far end) as the tower shoots them down.

#include <random>
#include <string>
#include <vector>

#include "battle/Tower.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/content/ContentDatabase.h"
#include "match/MonsterSpawner.h"
#include "match/StressSpawn.h"
#include "match/SubSpawner.h"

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
            SubSpawner* group = StressSpawn::MakeGroup(db, spawner, tower, kind.monsterId, why);
            if (!group) return false;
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

    static int Alive(const Group& g) { return Quarlow::TowerDefense::StressSpawn::Alive(*g.group); }
    static engine::GameObject* Release(Group& g) {
        return Quarlow::TowerDefense::StressSpawn::Release(*g.group);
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
