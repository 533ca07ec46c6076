#pragma once

// Watches the fight's pools frame by frame: the monster objects of every spawn group and of the
// field's own pools (boss summons, tomb risings), the tower's bullets and the shots of summoned
// units. An object made in a frame counts as made "while idle" when its pool held an
// object that was idle before that frame and is still idle after it: the pool grew although it
// had a free element. Objects of a group made in the frame the group appeared are its start fill.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/Bullet.h"
#include "battle/FieldMonsterPool.h"
#include "battle/Monster.h"
#include "battle/MonsterBullet.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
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
    // Shots of summoned units: made by their pools growing (while one was idle), reused.
    long unitShotGrowth = 0, unitShotGrowthWhileIdle = 0, unitShotReuses = 0;
    // Sub-tower shots are made per shot and released once spent, by design; counted, not judged.
    long subTowerShotsMade = 0;
    // Reuses: an object idle before a frame and active after it.
    long monsterReuses = 0, bulletReuses = 0;
    // Monster shots are made per shot by design; counted, not judged.
    long monsterBulletsMade = 0;
    long largestMonsterPool = 0, largestBulletPool = 0;
};

class PoolWatch {
public:
    explicit PoolWatch(engine::World& world) : world_(world) {
        Snapshot(groupsBefore_, towerBefore_, unitsBefore_);
        SubTowerShotsNew();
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
        std::map<std::string, Pool> groups, units;
        Pool tower;
        const Pool none;
        Snapshot(groups, tower, units);

        long pooledMonstersMade = 0;
        for (const auto& [id, pool] : groups) {
            figures_.largestMonsterPool =
                std::max(figures_.largestMonsterPool, static_cast<long>(pool.size()));
            auto before = groupsBefore_.find(id);
            if (before == groupsBefore_.end() && id.rfind("group:", 0) == 0) {
                figures_.monsterGroupFill += static_cast<long>(pool.size());
                pooledMonstersMade += static_cast<long>(pool.size());
                continue;
            }
            const Pool& was = before == groupsBefore_.end() ? none : before->second;
            const long grown = Compare(was, pool, figures_.monsterReuses);
            figures_.monsterPoolGrowth += grown;
            pooledMonstersMade += grown;
            if (grown > 0 && StillIdle(was, pool)) figures_.monsterGrowthWhileIdle += grown;
        }
        long unitShotsMade = 0;
        for (const auto& [id, pool] : units) {
            auto before = unitsBefore_.find(id);
            const Pool& was = before == unitsBefore_.end() ? none : before->second;
            const long grown = Compare(was, pool, figures_.unitShotReuses);
            figures_.unitShotGrowth += grown;
            unitShotsMade += grown;
            if (grown > 0 && StillIdle(was, pool)) figures_.unitShotGrowthWhileIdle += grown;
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
        const long subTowerShots = SubTowerShotsNew();
        figures_.subTowerShotsMade += subTowerShots;
        figures_.bulletOther +=
            std::max(0L, bulletsMade - bulletsGrown - unitShotsMade - subTowerShots);
        figures_.monsterBulletsMade +=
            CountNew<Quarlow::TowerDefense::MonsterBullet>(monsterBulletIds_);

        groupsBefore_ = std::move(groups);
        towerBefore_ = std::move(tower);
        unitsBefore_ = std::move(units);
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

    // Monster pools are keyed "group:<id>" (spawn groups) and "field:<template>"; unit shot pools
    // by the unit's id.
    void Snapshot(std::map<std::string, Pool>& groups, Pool& tower,
                  std::map<std::string, Pool>& units) const {
        auto fill = [](Pool& pool, const auto& objects) {
            for (const auto& ref : objects)
                if (engine::GameObject* obj = ref.Get())
                    pool[obj->InstanceId()] = !obj->activeSelf();
        };
        for (auto* g : world_.FindObjectsOfType<Quarlow::TowerDefense::SubSpawner>(true))
            fill(groups["group:" + std::to_string(g->InstanceId())], g->poolObjects);
        for (auto* f : world_.FindObjectsOfType<Quarlow::TowerDefense::FieldMonsterPool>(true))
            for (const auto& [templ, pool] : f->Pools())
                fill(groups["field:" + templ], pool.Objects());
        for (auto* u : world_.FindObjectsOfType<Quarlow::TowerDefense::SummonUnit>(true))
            if (!u->BulletPool().Objects().empty())
                fill(units[std::to_string(u->InstanceId())], u->BulletPool().Objects());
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
    // Sub-tower shots in flight not seen before.
    long SubTowerShotsNew() {
        long made = 0;
        for (auto* st : world_.FindObjectsOfType<Quarlow::TowerDefense::SubTower>(true))
            for (const auto& ref : st->FiredBullets())
                if (auto* b = ref.Get(); b && subTowerShotIds_.insert(b->InstanceId()).second)
                    ++made;
        return made;
    }
    template <class T>
    long CountNew(std::set<std::uint64_t>& known) const {
        long made = 0;
        for (auto* b : world_.FindObjectsOfType<T>(true))
            if (known.insert(b->InstanceId()).second) ++made;
        return made;
    }

    engine::World& world_;
    std::map<std::string, Pool> groupsBefore_, unitsBefore_;
    Pool towerBefore_;
    std::set<std::uint64_t> monsterIds_, bulletIds_, monsterBulletIds_, subTowerShotIds_;
    PoolFigures figures_;
};

}  // namespace fight_bench
