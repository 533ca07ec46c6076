/*
 * Fills the field with a set number of monsters and holds it there while the tower fights. Build
 * splits the count over a table of kinds, makes one spawn group for each kind that gets a share,
 * and spreads its monsters out. Keep then refills those groups at their far end and stores the
 * total that the public Alive returns, which stays 0 until Keep has run.
 */
#include "app/PlayStress.h"

#include <algorithm>

#include "battle/Tower.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "match/MonsterSpawner.h"
#include "match/StressSpawn.h"
#include "match/SubSpawner.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;

namespace {

// Walkers outnumber flyers, as in the shipped waves.
struct StressKind {
    const char* id;
    int share;
};
constexpr StressKind KINDS[] = {{"monsters/goblin", 4},     {"monsters/orc", 2},
                                {"monsters/skeleton", 2},   {"monsters/goblin_archer", 1},
                                {"monsters/goblin_bat", 2}, {"monsters/bat", 1}};

}  // namespace

std::string PlayStress::Build(engine::content::ContentDatabase& db, int count) {
    engine::World& world = engine::World::Current();
    MonsterSpawner* spawner = world.FindObjectOfType<MonsterSpawner>(true);
    Tower* tower = world.FindObjectOfType<Tower>();
    engine::Camera* camera = engine::Camera::main();
    if (!spawner || !tower || !camera) return "the battle scene lacks its spawner, tower or camera";
    tower_ = tower;
    engine::Vec2 min, max;
    camera->VisibleBounds(min, max);
    const float fromX = tower->transform().position().x + 2.5f;
    int shares = 0;
    for (const StressKind& k : KINDS) shares += k.share;
    int placed = 0;
    for (std::size_t i = 0; i < std::size(KINDS); ++i) {
        const StressKind& kind = KINDS[i];
        // Integer division rounds down, so the last kind takes what is left and the parts add up
        // to count. With 12 shares, a count of 50 gives 16, 8, 8, 4 and 8, then 6. A count of 3
        // gives 1, 0, 0, 0, 0 and 2; kinds with 0 get no group.
        const int n = i + 1 == std::size(KINDS) ? count - placed : count * kind.share / shares;
        placed += n;
        if (n <= 0) continue;
        std::string why;
        SubSpawner* group = StressSpawn::MakeGroup(db, *spawner, *tower, kind.id, why);
        if (!group) return why;
        // At least one unit of width, so a narrow view can't turn the span around.
        Group g{group, n, fromX, std::max(fromX + 1, max.x - 0.5f)};
        for (const auto& ref : group->poolObjects)
            if (ref && ref->activeSelf()) {
                const engine::Vec3 p = ref->transform().position();
                ref->transform().SetPosition({g.fromX, p.y, p.z});
            }
        // Starts after the monsters already alive in the group, which stand at fromX. Each new one
        // takes the middle of its slot: four slots from 0 to 8 give 1, 3, 5 and 7.
        for (int k = Alive(g); k < n; ++k) {
            engine::GameObject* m = Release(g);
            if (!m) return std::string("the group of ") + kind.id + " released nothing";
            const float x = g.fromX + (g.toX - g.fromX) * (static_cast<float>(k) + 0.5f) / n;
            const engine::Vec3 p = m->transform().position();
            m->transform().SetPosition({x, p.y, p.z});
        }
        groups_.push_back(g);
    }
    return "";
}

void PlayStress::Keep() {
    if (Tower* tower = tower_.Get())
        tower->towerStats.MaxHealth = tower->towerStats.Health = 1000000000;
    int field = 0;
    for (Group& g : groups_) {
        int alive = Alive(g);
        for (; alive < g.count; ++alive) {
            engine::GameObject* m = Release(g);
            // A group that releases nothing stays short for this call, and the next Keep tries
            // again.
            if (!m) break;
            // A fixed starting seed repeats the same offsets each run. The higher bits are used
            // because the low bits of such a generator repeat quickly; the offset runs from 0 to
            // 0.99.
            seed_ = seed_ * 1103515245u + 12345u;
            const float jitter = static_cast<float>((seed_ >> 16) % 100) / 100.0f;
            const engine::Vec3 p = m->transform().position();
            m->transform().SetPosition({g.toX - jitter, p.y, p.z});
        }
        field += alive;
    }
    onField_ = field;
}

int PlayStress::Alive() const {
    return onField_;
}

int PlayStress::Alive(const Group& g) {
    return StressSpawn::Alive(*g.group);
}

engine::GameObject* PlayStress::Release(Group& g) {
    return StressSpawn::Release(*g.group);
}

}  // namespace brindle_app
