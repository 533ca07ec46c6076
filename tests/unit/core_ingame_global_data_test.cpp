/*
 * Checks how battle anchors hand out building positions and how long their singleton lives.
 * Positions differ only in x, so a drawn vector tells which list entry it came from. The draw
 * tests cover spread, replay from a seed and the empty list, while the last test loads scenes to
 * follow the instance from one set of anchors to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/IngameGlobalData.h"
#include "engine/Log.h"
#include "engine/World.h"

using engine::Vec3;
using Quarlow::TowerDefense::IngameGlobalData;

namespace {

// Fills in the positions while the object is inactive, so that they are present by the time it is
// activated.
IngameGlobalData* MakeAnchors(std::vector<Vec3> positions) {
    auto* go = engine::GameObject::Create("IngameGlobalData");
    go->SetActive(false);
    auto* anchors = go->AddComponent<IngameGlobalData>();
    anchors->summonBuildingPosition = std::move(positions);
    go->SetActive(true);
    return anchors;
}

}  // namespace

TEST(IngameGlobalData, BuildingPositionsAreDrawnUniformlyFromTheWholeList) {
    engine::World world;
    const std::vector<Vec3> positions = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    auto* anchors = MakeAnchors(positions);
    std::vector<int> seen(positions.size(), 0);
    for (int i = 0; i < 600; ++i) {
        Vec3 p = anchors->GetRandomBuildingPos();
        // Entry i has x = i + 1, so x - 1 gives back its index. The assertion must come before the
        // count, which would otherwise write outside the vector.
        int index = static_cast<int>(p.x) - 1;
        ASSERT_TRUE(index >= 0 && index < 3) << p.x;
        ++seen[index];
    }
    // The standard deviation is about 11.5 draws, so 120 lies roughly seven of them below the mean
    // of 200 and chance alone will hardly fail this.
    for (int count : seen) EXPECT_GT(count, 120) << "each of three should be near 200";
}

// The draw belongs to the simulation: a reseeded game replays it even when cosmetic draws differ.
TEST(IngameGlobalData, BuildingDrawsReplayWithTheSimulationSeed) {
    engine::World world;
    auto* anchors = MakeAnchors({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    auto draw = [&](int cosmeticNoise) {
        world.Reseed(99);
        std::vector<float> xs;
        for (int i = 0; i < 20; ++i) {
            // With a noise of 3, 60 extra cosmetic values are taken over the 20 draws. If both
            // kinds shared one generator, the two sequences would drift apart.
            for (int k = 0; k < cosmeticNoise; ++k) engine::Random::Cosmetic().Value();
            xs.push_back(anchors->GetRandomBuildingPos().x);
        }
        return xs;
    };
    EXPECT_EQ(draw(0), draw(3));
}

TEST(IngameGlobalData, NoPositionsGivesTheOriginAndALogLine) {
    engine::World world;
    engine::LogCapture cap;
    auto* anchors = MakeAnchors({});
    EXPECT_EQ(anchors->GetRandomBuildingPos(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(cap.Contains("No building positions"));
    // The fallback origin is not recorded as a used position.
    EXPECT_TRUE(anchors->usedBuildingPos.empty());
}

TEST(IngameGlobalData, OnePerBattleSceneAndNotKeptAcrossScenes) {
    engine::World world;
    std::vector<IngameGlobalData*> built;
    world.scenes().RegisterBuilder("Gameplay", [&](engine::Scene&) {
        built.push_back(MakeAnchors({}));
        // The second anchors in the same scene must give way, leaving built[0] as the instance.
        built.push_back(MakeAnchors({}));
    });
    world.scenes().LoadScene("Gameplay");
    world.Frame(0.1f);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(IngameGlobalData::Instance.Get(), built[0]);
    EXPECT_EQ(world.FindObjectsOfType<IngameGlobalData>().size(), 1u);

    // A weak reference is needed to see the object die; the raw pointers in built cannot tell.
    engine::WeakRef<IngameGlobalData> first = built[0];
    world.scenes().LoadScene("Gameplay");
    world.Frame(0.1f);
    ASSERT_EQ(built.size(), 4u);
    EXPECT_FALSE(first) << "the old scene's anchors die with it";
    EXPECT_EQ(IngameGlobalData::Instance.Get(), built[2]);

    // With no new anchors to take over, the instance must read as empty rather than keep pointing
    // at the previous scene's object.
    world.scenes().RegisterBuilder("MainMenu", [](engine::Scene&) {});
    world.scenes().LoadScene("MainMenu");
    world.Frame(0.1f);
    EXPECT_FALSE(IngameGlobalData::Instance);
}
