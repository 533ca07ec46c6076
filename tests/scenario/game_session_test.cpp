// The run's session: one match after another on the same game-wide state, and the energy a match
// takes when the run keeps progress.

#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "match/LevelData.h"
#include "scenario/ShippedSettings.h"
#include "services/BuildSettings.h"

namespace {

using namespace gameplay_fixture;
using namespace Quarlow::TowerDefense;
using brindle_app::MatchChoice;

class GameSessionTest : public GameplayFixture {};

// The pointers taken in the first match are compared after the second has started. Equal pointers
// and a kept gem count show that the state was carried over, not rebuilt.
TEST_F(GameSessionTest, PlaysOneMatchAfterAnotherOnTheSameGameWideState) {
    ASSERT_TRUE(LoadContent());
    StartMatch(GameMode::Campaign, 0, 0);
    GameData* game = GameData::Instance.Get();
    PlayerResources* player = PlayerResources::Instance.Get();
    ASSERT_TRUE(game && player);
    player->Gem = 77;
    RunFor(2);
    // Two seconds have been played, so the second match must have a strictly later start.
    const double firstStart = session().matchStart();

    session().EndMatch();
    ASSERT_EQ(session().StartMatch({GameMode::Campaign, 0, 1}), "");

    EXPECT_EQ(GameData::Instance.Get(), game);
    EXPECT_EQ(PlayerResources::Instance.Get(), player);
    EXPECT_EQ(player->Gem, 77);
    EXPECT_EQ(game->SelectedLevel, 1);
    EXPECT_GT(session().matchStart(), firstStart);
    // The first match's scene is gone: one spawner, playing the second level.
    const auto spawners = world().FindObjectsOfType<MonsterSpawner>(true);
    ASSERT_EQ(spawners.size(), 1u);
    // The spawner takes up its level as frames run, so it is read only after stepping.
    RunFrames(2);
    EXPECT_EQ(spawners[0]->currentLevel, db().Get<LevelData>("levels/two"));
}

// `taken` is the expected loss from `energyBefore`. Cases that do not start expect 0.
struct EnergyCase {
    std::string name;
    MatchChoice choice;
    int energyBefore;
    bool starts;
    int taken;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const EnergyCase& c, std::ostream* os) {
    *os << c.name;
}

class GameSessionEnergyTest : public GameplayFixture,
                              public ::testing::WithParamInterface<EnergyCase> {
protected:
    // As a member, the override lasts for the whole test, including the `Quit` at its end.
    BuildSettings::ScopedOverride settings_{ShippedBuildSettings()};
};

TEST_P(GameSessionEnergyTest, AMatchTakesItsEnergyOnlyWhenItStarts) {
    const EnergyCase& c = GetParam();
    ASSERT_TRUE(LoadContent());
    ASSERT_EQ(session().MakeGameWideState(), "");
    // The saves are opened before the energy is set, so opening them cannot replace the value
    // under test.
    ASSERT_EQ(session().OpenSaves(), "");
    PlayerResources* player = session().player();
    player->Energy = c.energyBefore;

    const std::string error = session().StartMatch(c.choice);

    EXPECT_EQ(error.empty(), c.starts) << error;
    // Campaign goes from 20 to 15, while a start refused at 4 stays at 4. The scene that does not
    // load also keeps its 20, although the cost could have been paid.
    EXPECT_EQ(player->Energy, c.energyBefore - c.taken);
    if (c.starts) {
        EXPECT_EQ(world().scenes().activeSceneName(), c.choice.scene);
    }
    session().Quit();
}

// The fixture's tuning: a campaign match costs 5, an endless one 10.
INSTANTIATE_TEST_SUITE_P(
    Matches, GameSessionEnergyTest,
    ::testing::Values(
        EnergyCase{"Campaign", {GameMode::Campaign, 0, 0, "Gameplay"}, 20, true, 5},
        EnergyCase{"Endless", {GameMode::Endless, 0, 0, "Gameplay"}, 20, true, 10},
        EnergyCase{"TutorialIsFree", {GameMode::Campaign, 0, 0, "TutorialGameplay"}, 0, true, 0},
        EnergyCase{"TooLittleEnergy", {GameMode::Campaign, 0, 0, "Gameplay"}, 4, false, 0},
        EnergyCase{
            "SceneThatDoesNotLoad", {GameMode::Campaign, 0, 0, "NoSuchScene"}, 20, false, 0}),
    [](const ::testing::TestParamInfo<EnergyCase>& info) { return info.param.name; });

}  // namespace
