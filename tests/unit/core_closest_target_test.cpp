/*
 * Pins down the two forms of GetClosetCharacter, which differ in more than the extra argument. The
 * form without a dying character measures root positions and gives ties to the earlier entry; the
 * other measures aim points and gives ties to the later one. Each table case builds its scene in a
 * fresh world, passes weak references to the search and turns the returned pointer back into an
 * index for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommonFunction.h"
#include "engine/World.h"

using engine::Vec3;
using Quarlow::TowerDefense::CommonFunction;
using Quarlow::TowerDefense::Stats;

namespace {

// Carries what a character offers the searches: its stat block and an aim point on its body.
struct FakeMonster : engine::Behaviour {
    Stats characterStats;
    // Not owned: it points at the transform of the child object that Field creates.
    engine::Transform* targetPoint = nullptr;
};

// Everything lies on the x axis and the searches start at the origin, so a distance is just the
// absolute x. For example, {1, 1, true, false} is a targetable but inactive monster at distance 1.
struct Placement {
    float rootX;
    float aimX;  // world x of the aim point
    bool targetable = true;
    bool active = true;
    bool destroyed = false;
};

// The two lists run in the same order as the placements, so an index means the same monster in
// each. The searches receive refs; the raw pointers serve to identify results and to reach a
// monster from a test.
struct Field {
    std::vector<FakeMonster*> monsters;
    std::vector<engine::WeakRef<FakeMonster>> refs;

    explicit Field(const std::vector<Placement>& placements) {
        for (std::size_t i = 0; i < placements.size(); ++i) {
            const Placement& s = placements[i];
            auto* go = engine::GameObject::Create("m" + std::to_string(i));
            go->transform().SetPosition({s.rootX, 0, 0});
            auto* aim = engine::GameObject::Create("aim", go);
            aim->transform().SetPosition({s.aimX, 0, 0});
            auto* m = go->AddComponent<FakeMonster>();
            m->targetPoint = &aim->transform();
            m->characterStats.CanBeTargeted = s.targetable;
            monsters.push_back(m);
            refs.emplace_back(m);
            if (!s.active) go->SetActive(false);
            // The weak reference is already in the list, so the search meets an entry whose object
            // was destroyed, not a shorter list.
            if (s.destroyed) engine::Destroy(go);
        }
    }
    int IndexOf(const FakeMonster* m) const {
        for (std::size_t i = 0; i < monsters.size(); ++i)
            if (monsters[i] == m) return static_cast<int>(i);
        // A null result matches no stored pointer and so becomes -1, the tables' value for none.
        return -1;
    }
};

struct Case {
    const char* what;
    std::vector<Placement> placements;
    int expected;  // index into placements, -1 for none
};

}  // namespace

// When no entry is both active and targetable, the first element is the fallback if it is alive
// and targetable: with inactive monsters at 5 and 1 the result is the one at 5, not the nearer.
TEST(ClosestTarget, NearestRootPositionWithTiesToTheEarlier) {
    const Case cases[] = {
        {"empty list", {}, -1},
        {"nearest wins", {{5, 5}, {-2, -2}, {3, 3}}, 1},
        {"tie keeps the earlier", {{4, 4}, {-4, -4}}, 0},
        {"root position, not aim point", {{6, 0.5f}, {2, 9}}, 1},
        {"untargetable nearer one is skipped", {{5, 5}, {1, 1, false}}, 0},
        {"inactive nearer one is skipped", {{5, 5}, {1, 1, true, false}}, 0},
        {"destroyed nearer one is skipped", {{5, 5}, {1, 1, true, true, true}}, 0},
        {"only inactive: first element when targetable",
         {{5, 5, true, false}, {1, 1, true, false}},
         0},
        {"only inactive: none when first is untargetable",
         {{5, 5, false, false}, {1, 1, true, false}},
         -1},
        {"first destroyed and nothing qualifies", {{5, 5, true, true, true}, {1, 1, false}}, -1},
        {"first untargetable but a later one qualifies", {{1, 1, false}, {5, 5}}, 1},
    };
    for (const Case& c : cases) {
        engine::World world;
        Field f(c.placements);
        FakeMonster* got = CommonFunction::GetClosetCharacter(f.refs, Vec3{0, 0, 0});
        EXPECT_EQ(f.IndexOf(got), c.expected) << c.what;
    }
}

// The first entry left after the dying one decides whether there is a result. If it is
// untargetable or destroyed the answer is none, even with a good target at 3 behind it; if it is
// merely inactive it can still be returned.
TEST(ClosestTarget, NextTargetSkipsTheDyingOneMeasuresAimPointsAndTiesToTheLater) {
    struct WillDieCase {
        const char* what;
        std::vector<Placement> placements;
        int willDie;
        int expected;
    };
    const WillDieCase cases[] = {
        {"the dying one alone gives none", {{1, 1}}, 0, -1},
        {"tie goes to the later", {{4, 4}, {-4, -4}}, -1, 1},
        {"aim point, not root position", {{1, 6}, {9, 2}}, -1, 1},
        {"nearest after the dying one", {{1, 1}, {5, 5}, {3, 3}}, 0, 2},
        {"first remaining inactive one still stands",
         {{1, 1}, {5, 5, true, false}, {3, 3, false}},
         0,
         1},
        {"first remaining untargetable gives none", {{1, 1}, {5, 5, false}, {3, 3}}, 0, -1},
        {"first remaining destroyed gives none", {{5, 5, true, true, true}, {3, 3}}, -1, -1},
        {"later inactive and destroyed are skipped",
         {{5, 5}, {1, 1, true, false}, {2, 2, true, true, true}},
         -1,
         0},
    };
    for (const WillDieCase& c : cases) {
        engine::World world;
        Field f(c.placements);
        // An index of -1 passes a null pointer, which still selects the three-argument form.
        const FakeMonster* dying = c.willDie >= 0 ? f.monsters[c.willDie] : nullptr;
        FakeMonster* got = CommonFunction::GetClosetCharacter(f.refs, Vec3{0, 0, 0}, dying);
        EXPECT_EQ(f.IndexOf(got), c.expected) << c.what;
        EXPECT_EQ(f.refs.size(), c.placements.size()) << "the caller's list is not changed";
    }
}

// Monster 1 sits at x 0 but z 5, so measuring x alone would wrongly prefer it to monster 0 at
// distance 3. Root and aim point are both moved because the two forms measure different ones.
TEST(ClosestTarget, DistanceIsThreeDimensional) {
    engine::World world;
    Field f({{3, 3}, {0, 0}});
    f.monsters[1]->transform().SetPosition({0, 0, 5});
    f.monsters[1]->targetPoint->SetPosition({0, 0, 5});
    EXPECT_EQ(CommonFunction::GetClosetCharacter(f.refs, Vec3{0, 0, 0}), f.monsters[0]);
    EXPECT_EQ(CommonFunction::GetClosetCharacter(f.refs, Vec3{0, 0, 0}, nullptr), f.monsters[0]);
}
