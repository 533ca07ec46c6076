#pragma once

// Watches the fight's pools frame by frame: the monster objects of every spawn group and the
// tower's bullets. An object made in a frame counts as made "while idle" when its pool held an
// object that was idle before that frame and is still idle after it: the pool grew although it
// had a free element. Objects of a group made in the frame the group appeared are its start fill.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "battle/Bullet.h"
#include "battle/Monster.h"
#include "battle/MonsterBullet.h"
#include "battle/Tower.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "match/SubSpawner.h"

namespace fight_bench {

struct PoolFigures {
    long frames = 0;
    // Monster behaviours and tower bullets in the world (pooled and active) at the start and end.
    long monstersAtStart = 0, monstersAtEnd = 0;
    long bulletsAtStart = 0, bulletsAtEnd = 0;
    // Monster objects: made by an existing group growing its pool, made as a new group's start
    // fill, made anywhere else.
    long monsterPoolGrowth = 0, monsterGroupFill = 0, monsterOther = 0;
    long monsterGrowthWhileIdle = 0;
    long bulletPoolGrowth = 0, bulletOther = 0;
    long bulletGrowthWhileIdle = 0;
    // Reuses: an object idle before a frame and active after it.
    long monsterReuses = 0, bulletReuses = 0;
    // Monster shots are made per shot by design; counted, not judged.
    long monsterBulletsMade = 0;
    long largestMonsterPool = 0, largestBulletPool = 0;
};

class PoolWatch {
public:
    explicit PoolWatch(engine::World& world) : world_(world) {
        Snapshot(groupsBefore_, towerBefore_);
        for (auto* m : world_.FindObjectsOfType<Quarlow::TowerDefense::Monster>(true))
            monsterIds_.insert(m->InstanceId());
        for (auto* b : world_.FindObjectsOfType<Quarlow::TowerDefense::Bullet>(true))
            bulletIds_.insert(b->InstanceId());
        for (auto* b : world_.FindObjectsOfType<Quarlow::TowerDefense::MonsterBullet>(true))
            monsterBulletIds_.insert(b->InstanceId());
        figures_.monstersAtStart = static_cast<long>(monsterIds_.size());
        figures_.bulletsAtStart = static_cast<long>(bulletIds_.size());
    }

    // Call after every frame of the watched stretch.
    void AfterFrame() {
        ++figures_.frames;
        std::map<std::uint64_t, Pool> groups;
        Pool tower;
        Snapshot(groups, tower);

        long pooledMonstersMade = 0;
        for (const auto& [id, pool] : groups) {
            figures_.largestMonsterPool =
                std::max(figures_.largestMonsterPool, static_cast<long>(pool.size()));
            auto before = groupsBefore_.find(id);
            if (before == groupsBefore_.end()) {
                figures_.monsterGroupFill += static_cast<long>(pool.size());
                pooledMonstersMade += static_cast<long>(pool.size());
                continue;
            }
            const long grown = Compare(before->second, pool, figures_.monsterReuses);
            figures_.monsterPoolGrowth += grown;
            pooledMonstersMade += grown;
            if (grown > 0 && StillIdle(before->second, pool))
                figures_.monsterGrowthWhileIdle += grown;
        }
        figures_.largestBulletPool =
            std::max(figures_.largestBulletPool, static_cast<long>(tower.size()));
        const long bulletsGrown = Compare(towerBefore_, tower, figures_.bulletReuses);
        figures_.bulletPoolGrowth += bulletsGrown;
        if (bulletsGrown > 0 && StillIdle(towerBefore_, tower))
            figures_.bulletGrowthWhileIdle += bulletsGrown;

        const long monstersMade = CountNew<Quarlow::TowerDefense::Monster>(monsterIds_);
        figures_.monsterOther += std::max(0L, monstersMade - pooledMonstersMade);
        const long bulletsMade = CountNew<Quarlow::TowerDefense::Bullet>(bulletIds_);
        figures_.bulletOther += std::max(0L, bulletsMade - bulletsGrown);
        figures_.monsterBulletsMade +=
            CountNew<Quarlow::TowerDefense::MonsterBullet>(monsterBulletIds_);

        groupsBefore_ = std::move(groups);
        towerBefore_ = std::move(tower);
    }

    PoolFigures Figures() const {
        PoolFigures f = figures_;
        f.monstersAtEnd = static_cast<long>(
            world_.FindObjectsOfType<Quarlow::TowerDefense::Monster>(true).size());
        f.bulletsAtEnd =
            static_cast<long>(world_.FindObjectsOfType<Quarlow::TowerDefense::Bullet>(true).size());
        return f;
    }

private:
    // Object instance id -> idle (inactive) now.
    using Pool = std::map<std::uint64_t, bool>;

    void Snapshot(std::map<std::uint64_t, Pool>& groups, Pool& tower) const {
        for (auto* g : world_.FindObjectsOfType<Quarlow::TowerDefense::SubSpawner>(true)) {
            Pool& pool = groups[g->InstanceId()];
            for (const auto& ref : g->poolObjects)
                if (engine::GameObject* obj = ref.Get())
                    pool[obj->InstanceId()] = !obj->activeSelf();
        }
        if (auto* t = world_.FindObjectOfType<Quarlow::TowerDefense::Tower>(true))
            for (const auto& ref : t->bulletPool)
                if (auto* b = ref.Get()) tower[b->InstanceId()] = !b->gameObject()->activeSelf();
    }
    // Elements new in `after`; reuses (idle before, active after) are added to `reuses`.
    static long Compare(const Pool& before, const Pool& after, long& reuses) {
        long grown = 0;
        for (const auto& [id, idle] : after) {
            auto it = before.find(id);
            if (it == before.end()) {
                ++grown;
            } else if (it->second && !idle) {
                ++reuses;
            }
        }
        return grown;
    }
    static bool StillIdle(const Pool& before, const Pool& after) {
        for (const auto& [id, idle] : before) {
            if (!idle) continue;
            auto it = after.find(id);
            if (it != after.end() && it->second) return true;
        }
        return false;
    }
    template <class T>
    long CountNew(std::set<std::uint64_t>& known) const {
        long made = 0;
        for (auto* b : world_.FindObjectsOfType<T>(true))
            if (known.insert(b->InstanceId()).second) ++made;
        return made;
    }

    engine::World& world_;
    std::map<std::uint64_t, Pool> groupsBefore_;
    Pool towerBefore_;
    std::set<std::uint64_t> monsterIds_, bulletIds_, monsterBulletIds_;
    PoolFigures figures_;
};

}  // namespace fight_bench
