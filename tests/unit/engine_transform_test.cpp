#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using engine::World;

namespace {

// World values worked out by walking up the parents at every read, as a transform did before it
// kept them: what it keeps must be these very bits, whatever moved in between.
Vec3 WalkPosition(const Transform& t) {
    return t.parent() ? t.parent()->TransformPoint(t.localPosition()) : t.localPosition();
}
Vec3 WalkScale(const Transform& t) {
    return t.parent() ? Vec3::Scale(WalkScale(*t.parent()), t.localScale()) : t.localScale();
}
float WalkRotation(const Transform& t) {
    return t.localRotationZ() + (t.parent() ? WalkRotation(*t.parent()) : 0.0f);
}

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

void ExpectSameBits(Vec3 kept, Vec3 walked, const std::string& what) {
    EXPECT_EQ(Bits(kept.x), Bits(walked.x)) << what << " x: " << kept.x << " vs " << walked.x;
    EXPECT_EQ(Bits(kept.y), Bits(walked.y)) << what << " y: " << kept.y << " vs " << walked.y;
    EXPECT_EQ(Bits(kept.z), Bits(walked.z)) << what << " z: " << kept.z << " vs " << walked.z;
}

// Every object of the tree, read through its transform and against the walk.
void ExpectTreeMatchesWalk(const std::vector<GameObject*>& objects, const std::string& after) {
    for (const GameObject* g : objects) {
        const Transform& t = g->transform();
        const std::string what = after + ", " + g->name();
        ExpectSameBits(t.position(), WalkPosition(t), what + " position");
        ExpectSameBits(t.lossyScale(), WalkScale(t), what + " scale");
        EXPECT_EQ(Bits(t.rotationZ()), Bits(WalkRotation(t))) << what << " rotation";
    }
}

}  // namespace

// A spawner, its spawn point, a group under it, two monsters in the group and a range area on
// each: the shape of the stress field, with odd scales and rotations so that every level's sums
// matter. Each step changes one thing and then every world value is read against the walk; the
// tree is read between steps, so a value kept before a change must be dropped by that change.
TEST(EngineTransform, KeptWorldValuesFollowEveryChangeAboveOrAtTheObject) {
    World world;
    auto* spawner = GameObject::Create("spawner");
    auto* point = GameObject::Create("point", spawner);
    auto* group = GameObject::Create("group", point);
    auto* m1 = GameObject::Create("m1", group);
    auto* m2 = GameObject::Create("m2", group);
    auto* a1 = GameObject::Create("a1", m1);
    auto* a2 = GameObject::Create("a2", m2);
    auto* other = GameObject::Create("other");
    const std::vector<GameObject*> all{spawner, point, group, m1, m2, a1, a2, other};

    spawner->transform().SetLocalPosition({0.3f, -1.7f, 0});
    point->transform().SetLocalPosition({12.1f, 3.3f, 0.5f});
    point->transform().SetLocalScale({1.1f, 0.9f, 1});
    group->transform().SetLocalPosition({-0.7f, 0.2f, 0});
    m1->transform().SetLocalPosition({5.5f, 0.1f, 0});
    m2->transform().SetLocalPosition({7.25f, -0.3f, 0});
    a1->transform().SetLocalPosition({0.4f, 0.6f, 0});
    a2->transform().SetLocalScale({1.3f, 1.3f, 1});
    other->transform().SetLocalPosition({-4, 2, 0});
    ExpectTreeMatchesWalk(all, "set-up");

    std::vector<GameObject*> live = all;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"a monster walks",
         [&] {
             m1->transform().SetPosition(m1->transform().position() + Vec3{-0.013f, 0, 0});
         }},
        {"the spawn point moves",
         [&] {
             point->transform().SetLocalPosition({11.9f, 3.1f, 0.5f});
         }},
        {"the root moves",
         [&] {
             spawner->transform().SetPosition({2.2f, -0.4f, 0});
         }},
        {"the group turns", [&] { group->transform().SetLocalRotationZ(33); }},
        {"the root turns", [&] { spawner->transform().SetRotationZ(-12.5f); }},
        {"the spawn point grows",
         [&] {
             point->transform().SetLocalScale({2.5f, 0.75f, 1});
         }},
        {"a monster shrinks",
         [&] {
             m2->transform().SetLocalScale({0.6f, 0.6f, 1});
         }},
        {"an area turns to a world angle", [&] { a1->transform().SetRotationZ(90); }},
        {"the group turns back", [&] { group->transform().SetLocalRotationZ(0); }},
        {"a monster moves to another group, keeping its place",
         [&] { m1->transform().SetParent(&other->transform(), true); }},
        {"the new parent moves",
         [&] {
             other->transform().SetLocalPosition({-3, 2.5f, 0});
         }},
        {"the old group moves, which it no longer carries",
         [&] {
             group->transform().SetLocalPosition({1.5f, 0.2f, 0});
         }},
        {"a monster moves to another group, keeping its local values",
         [&] { m2->transform().SetParent(&other->transform(), false); }},
        {"an area leaves for the root", [&] { a2->transform().SetParent(nullptr, true); }},
        {"an area's monster is destroyed and its old group moves",
         [&] {
             std::erase_if(live, [&](GameObject* g) { return g == m1 || g == a1; });
             engine::Destroy(m1);
             world.Frame(0);
             group->transform().SetLocalPosition({0, 0, 0});
         }},
        {"the root turns by -0", [&] { spawner->transform().SetLocalRotationZ(-0.0f); }},
    };
    for (const Step& step : steps) {
        step.change();
        ExpectTreeMatchesWalk(live, step.what);
    }
}

// A deep child read once and not again until a far ancestor moved: the change has to reach it
// through levels nobody read in between.
TEST(EngineTransform, AChangeReachesDescendantsNobodyReadSince) {
    World world;
    std::vector<GameObject*> chain{GameObject::Create("level0")};
    for (int i = 1; i < 6; ++i) {
        chain.push_back(GameObject::Create("level" + std::to_string(i), chain.back()));
        chain.back()->transform().SetLocalPosition({static_cast<float>(i), 0.5f, 0});
    }
    const Transform& leaf = chain.back()->transform();
    ExpectSameBits(leaf.position(), WalkPosition(leaf), "first read");
    chain[0]->transform().SetLocalScale({3, 3, 1});
    ExpectSameBits(leaf.position(), WalkPosition(leaf), "after the root grew");
    ExpectSameBits(leaf.lossyScale(), Vec3{3, 3, 1}, "after the root grew");
    chain[1]->transform().SetLocalRotationZ(90);
    ExpectSameBits(leaf.position(), WalkPosition(leaf), "after level 1 turned");
    EXPECT_EQ(leaf.rotationZ(), 90.0f);
    chain[2]->transform().SetLocalPosition({-40, 0, 0});
    ExpectSameBits(leaf.position(), WalkPosition(leaf), "after level 2 moved");
    // Levels 2-5 sum to (-28, 1.5); turned a quarter, placed at level 1's (1, 0.5), tripled.
    EXPECT_NEAR(leaf.position().x, -1.5, 1e-3);
    EXPECT_NEAR(leaf.position().y, -82.5, 1e-3);
}

// Levels that are neither rotated nor scaled take a shortcut (a plain sum up, a plain difference
// down); a level that was turned or scaled and then set back must take it again, and one that is
// scaled must not. The reference applies every level's scale in full, as the general path does.
TEST(EngineTransform, UnturnedLevelsPlaceAsTheFullFormulaDoesAcrossChangesOfTheirState) {
    World world;
    auto* root = GameObject::Create("root");
    auto* group = GameObject::Create("group", root);
    auto* monster = GameObject::Create("monster", group);
    root->transform().SetLocalPosition({0.1f, 0.7f, 0});
    group->transform().SetLocalPosition({3.3f, -1.9f, 0.2f});
    monster->transform().SetLocalPosition({12.345f, 0.55f, 0});
    struct State {
        const char* what;
        float rotation;
        Vec3 scale;
    };
    // Every state ends unrotated; a turned state comes between some of them.
    const std::vector<State> states = {{"plain", 0, {1, 1, 1}},
                                       {"scaled", 0, {2, 0.5f, 1}},
                                       {"plain again after scaling", 0, {1, 1, 1}},
                                       {"minus zero turn", -0.0f, {1, 1, 1}},
                                       {"scaled in z only", 0, {1, 1, 3}}};
    for (const State& s : states) {
        group->transform().SetLocalRotationZ(30);
        (void)monster->transform().position();
        group->transform().SetLocalRotationZ(s.rotation);
        group->transform().SetLocalScale(s.scale);
        const Vec3 up[] = {monster->transform().localPosition(), group->transform().localPosition(),
                           root->transform().localPosition()};
        const Vec3 scales[] = {{1, 1, 1}, s.scale, {1, 1, 1}};
        // Up from the monster's own values: the group's level, then the root's.
        Vec3 expected = up[0];
        for (int level = 1; level < 3; ++level)
            expected = up[level] + Vec3::Scale(expected, scales[level]);
        ExpectSameBits(monster->transform().position(), expected, s.what);

        // Down again for a placement: root first, each level's scale divided out.
        const Vec3 target{40.25f, 1.5f, 0};
        Vec3 local = target - up[2];
        local = local - up[1];
        if (s.scale.x != 1 || s.scale.y != 1 || s.scale.z != 1)
            local = {local.x / s.scale.x, local.y / s.scale.y, local.z / s.scale.z};
        monster->transform().SetPosition(target);
        ExpectSameBits(monster->transform().localPosition(), local, std::string(s.what) + " down");
    }
}
