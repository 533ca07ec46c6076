/*
 * Runs the monster spawner on small levels written as JSON text and checks when groups start, how
 * their pools grow and are used again, and how they end. Entry and Level build the text, Play
 * loads it and starts a match, and the Run helpers move the game on until the spawner's own clock
 * or state gets somewhere. That clock starts about three seconds after the match does, so the two
 * times differ. Groups are found by monster id: 1 is the walker, 2 the flyer, 100 the boss and 101
 * the flying boss. An event log must exist before the event it is to catch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameDisplay.h"
#include "engine/ui/Widgets.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"
#include "tests/scenario/GameplayFixture.h"

namespace match_spawner_test {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::EventLog;

// One authored spawn entry.
std::string Entry(const std::string& monster, float start, float end, float every, int amount,
                  const std::string& extra = "") {
    // extra is a piece of raw JSON, such as TOUGH, without a leading comma; the comma is added
    // here when the text isn't empty. The monster's name is given without its monsters/ prefix.
    return R"({"MonsterObjectData": "monsters/)" + monster + R"(", "TimeStartSpawning": )" +
           std::to_string(start) + R"(, "TimeEndSpawning": )" + std::to_string(end) +
           R"(, "SpawnIterationTime": )" + std::to_string(every) + R"(, "SpawnAmount": )" +
           std::to_string(amount) + (extra.empty() ? "" : ", " + extra) + "}";
}

// Stats that no test's few frames of fighting can wear down.
const std::string TOUGH =
    R"("OverrideMonsterStat": true, "NewMonsterStat": {"MaxHealth": 100000, "MoveSpeed": 0.1})";

// The file of a level asset `id` (e.g. "one" for levels/one).
std::pair<std::string, std::string> Level(const std::string& id, int levelId, float modifier,
                                          const std::string& base, const std::string& boss,
                                          const std::vector<std::string>& timed = {}) {
    std::string list;
    // The comma goes in front of each entry but the first, because JSON doesn't allow one after
    // the last.
    for (const auto& t : timed) list += (list.empty() ? "" : ", ") + t;
    // Path and id come from the same name: "one" gives assets/levels/one.json holding levels/one.
    // That lets a test's level take the place of the fixture's file at the same path.
    return {"assets/levels/" + id + ".json",
            R"({"type": "LevelData", "id": "levels/)" + id + R"(", "data": {"LevelId": )" +
                std::to_string(levelId) + R"(, "StatsModifier": )" + std::to_string(modifier) +
                R"(, "BaseMonsterData": )" + base + R"(, "BossData": )" + boss +
                R"(, "MonsterInLevelData": [)" + list + "]}}"};
}

// Gives tests their own levels and ways to wait on the spawner. The waits follow the spawner's
// timer and flags, so a test can speak in the times written in its level entries.
class SpawnerTest : public gameplay_fixture::GameplayFixture {
protected:
    // Loads the fixture with `files` replacing its own and starts a match.
    void Play(const std::map<std::string, std::string>& files, GameMode mode = GameMode::Campaign,
              int stage = 0, int level = 0, const std::string& scene = "Gameplay") {
        ASSERT_TRUE(LoadContent({FixtureDir()}, files));
        StartMatch(mode, stage, level, scene);
    }
    // Runs until the spawner's clock has reached `seconds`.
    void RunToClock(float seconds) {
        // The ten extra seconds cover the delay before the clock starts to run.
        ASSERT_TRUE(RunUntil([&] { return Spawner()->timer >= seconds; }, seconds + 10));
    }
    void RunUntilSpawning() {
        ASSERT_TRUE(RunUntil([&] { return Spawner()->isSpawning; }, 5));
    }
    // Returns the loaded asset itself. Tests compare its address with the one in an event, or
    // check that its stats are unchanged after groups have used them.
    const MonsterData* Kind(const std::string& id) {
        return db().Get<MonsterData>("monsters/" + id);
    }
};

TEST_F(SpawnerTest, FirstMonsterComesThreeSecondsAfterTheMatchStartsEvenAtTimeZero) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 4, 5), Entry("boss", 20, 20, 0, 1))});
    // Stops just short of the three seconds. The next wait then has to find the monster between
    // 3.0 and 3.1 s, although its entry says 0.
    RunFor(2.95f);
    EXPECT_FALSE(Spawner()->isSpawning);
    EXPECT_TRUE(Groups().empty());
    EXPECT_TRUE(ActiveMonsters().empty());
    ASSERT_TRUE(RunUntil([&] { return !ActiveMonsters().empty(); }, 1));
    EXPECT_GE(MatchTime(), 3.0);
    EXPECT_LT(MatchTime(), 3.1);
    ASSERT_EQ(Groups().size(), 1u);
    // A group is named after its monster id and its start time, here walker 1 at 0. The parent
    // tells ground groups from flying ones.
    EXPECT_EQ(Groups()[0]->gameObject()->name(), "1 0");
    EXPECT_EQ(Groups()[0]->gameObject()->parent()->name(), "Ground");
}

TEST_F(SpawnerTest, EventsDueInOneLongFrameAllFireThatFrameInTableOrder) {
    Play({Level("one", 1, 1, Entry("walker", 0.3f, 0, 1, 1), Entry("boss", 30, 30, 0, 1),
                {Entry("flyer", 0.2f, 50, 1, 1), Entry("walker", 0.4f, 50, 1, 1)})});
    RunUntilSpawning();
    EXPECT_TRUE(Groups().empty());
    // A single frame of one second passes the starts at 0.2, 0.3 and 0.4 together. All three
    // groups must come from it in order of time, although the entry for 0.3 is the level's base
    // entry.
    world().Frame(1.0f);
    auto groups = Groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->gameObject()->name(), "2 0.2");
    EXPECT_EQ(groups[1]->gameObject()->name(), "1 0.3");
    EXPECT_EQ(groups[2]->gameObject()->name(), "1 0.4");
    EXPECT_EQ(groups[0]->gameObject()->parent()->name(), "Fly");
    // Three table entries are used up, so the same starts can't fire again in a later frame.
    EXPECT_EQ(Spawner()->currentTimeIteration, 3);
}

TEST_F(SpawnerTest, ZeroIntervalReleasesExactlyOneMonsterWhateverTheAmount) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 5, TOUGH), Entry("boss", 30, 30, 0, 1))});
    RunToClock(8);
    SubSpawner* group = GroupOf(1);
    ASSERT_NE(group, nullptr);
    // The entry asks for 5, but with an interval of 0 a single monster is released. The pool is
    // still filled with ten objects.
    EXPECT_EQ(group->totalSpawn, 1);
    EXPECT_EQ(group->poolObjects.size(), 10u);
    EXPECT_EQ(ActiveMonstersOf(group).size(), 1u);
}

TEST_F(SpawnerTest, EleventhLiveMonsterGrowsThePoolByOneSizedLikeTheOthers) {
    Play({Level(
        "one", 1, 1, Entry("walker", 0, 0, 0, 1), Entry("boss", 60, 60, 0, 1),
        {Entry("flyer", 0, 100, 1, 30,
               TOUGH + R"(, "ChangeMonsterSize": true, "NewMonsterSize": [1.5, 1.5, 1])")})});
    // Flyers come once a second and are too tough to die, so the number alive climbs steadily
    // towards the ten objects of the pool.
    RunToClock(0.1f);
    SubSpawner* group = GroupOf(2);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->poolObjects.size(), 10u);
    ASSERT_TRUE(RunUntil([&] { return group->totalSpawn == 10; }, 12));
    // The tenth monster takes the last idle object, so the pool must not have grown yet.
    EXPECT_EQ(group->poolObjects.size(), 10u);
    ASSERT_TRUE(RunUntil([&] { return group->totalSpawn == 11; }, 2));
    ASSERT_EQ(group->poolObjects.size(), 11u);
    EXPECT_EQ(group->ActiveCount(), 11);
    // The eleventh object is made later than the rest and must be set up in the same way: same
    // scale, same parent and a height between -1 and 1.
    for (const auto& obj : group->poolObjects) {
        ASSERT_TRUE(obj);
        EXPECT_EQ(obj->transform().localScale(), engine::Vec3(1.5f, 1.5f, 1)) << obj->name();
        EXPECT_EQ(obj->parent(), group->gameObject());
        const float y = obj->transform().localPosition().y;
        EXPECT_TRUE(y >= -1 && y <= 1) << y;
    }
}

TEST_F(SpawnerTest, AZeroNewSizeLeavesTheTemplatesScale) {
    Play({Level("one", 1, 1,
                Entry("walker", 0, 0, 0, 1,
                      TOUGH + R"(, "ChangeMonsterSize": true, "NewMonsterSize": [0, 0, 0])"),
                Entry("boss", 60, 60, 0, 1))});
    RunToClock(0.1f);
    SubSpawner* group = GroupOf(1);
    ASSERT_NE(group, nullptr);
    // A new size of zero counts as no size, even with ChangeMonsterSize switched on. Used as
    // written, it would shrink the monsters to nothing.
    for (const auto& obj : group->poolObjects)
        EXPECT_EQ(obj->transform().localScale(), engine::Vec3(1, 1, 1)) << obj->name();
}

TEST_F(SpawnerTest, ADeadMonsterIsReleasedAgainBeforeAnyNewObjectIsMade) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 60, 60, 0, 1),
                {Entry("flyer", 0, 100, 3, 5, TOUGH)})});
    RunToClock(0.1f);
    SubSpawner* group = GroupOf(2);
    ASSERT_NE(group, nullptr);
    // The first release takes the first object of the pool, so this is the one to kill and to look
    // for again.
    engine::GameObject* first = group->poolObjects[0].Get();
    ASSERT_TRUE(first->activeSelf());
    Kill(first->GetComponent<Monster>());
    // The next flyer is due at 3 s on the clock and about 0.1 s has passed. The dead one must be
    // put away within these 2.9 s to be free for that release.
    ASSERT_TRUE(RunUntil([&] { return !first->activeSelf(); }, 2.9f));
    ASSERT_TRUE(RunUntil([&] { return group->totalSpawn == 2; }, 3));
    EXPECT_TRUE(first->activeSelf());
    // The second object is still idle, which shows that the freed first one was chosen ahead of
    // it.
    EXPECT_FALSE(group->poolObjects[1]->activeSelf());
    EXPECT_EQ(group->poolObjects.size(), 10u);
}

TEST_F(SpawnerTest, StoppedGroupWithNoSurvivorGoesAtOnce) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 60, 60, 0, 1),
                {Entry("flyer", 0, 3, 0, 1, TOUGH)})});
    RunToClock(0.1f);
    // A weak reference, because the group is destroyed during the test and a plain pointer would
    // be left dangling.
    engine::WeakRef<engine::GameObject> group = GroupOf(2)->gameObject();
    Monster* only = ActiveMonstersOf(GroupOf(2)).front();
    Kill(only);
    ASSERT_TRUE(RunUntil([&] { return !only->gameObject()->activeSelf(); }, 2.5f));
    // The monster has to be gone before the stop at 3 s. Had it still been alive, the group would
    // wait for its death, which the next test covers.
    ASSERT_LT(Spawner()->timer, 3);
    ASSERT_TRUE(group);
    // The result is left unused because the check that follows reports the same thing. The group
    // has to disappear within 0.05 s of its stop.
    RunUntil([&] { return !group; }, 3);
    EXPECT_FALSE(group);
    EXPECT_GE(Spawner()->timer, 3);
    EXPECT_LT(Spawner()->timer, 3.05f);
}

TEST_F(SpawnerTest, StoppedGroupGoesWhenItsLastSurvivorDiesAndItsMonstersReadAsAbsent) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 60, 60, 0, 1),
                {Entry("flyer", 0, 2.5f, 1, 10, TOUGH)})});
    RunToClock(1.1f);
    SubSpawner* group = GroupOf(2);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(ActiveMonstersOf(group).size(), 2u);
    Kill(ActiveMonstersOf(group)[0]);
    // Flyers come at 0, 1 and 2 s. One of the first two is killed, the third arrives, and the stop
    // at 2.5 s finds two alive out of three released.
    RunToClock(2.6f);
    ASSERT_TRUE(group->isCancelSpawn);
    auto alive = ActiveMonstersOf(group);
    ASSERT_EQ(alive.size(), 2u);
    ASSERT_EQ(group->stillActiveObject.size(), 2u);
    engine::WeakRef<engine::GameObject> groupRef = group->gameObject();
    engine::WeakRef<Monster> survivor1 = alive[0];
    engine::WeakRef<Monster> survivor2 = alive[1];
    RunFor(2);
    ASSERT_TRUE(groupRef);
    // Two more seconds bring no fourth flyer, so the stop ended the releases while the group
    // itself stayed for its survivors.
    EXPECT_EQ(group->totalSpawn, 3);

    Kill(survivor1.Get());
    RunFrames(2);
    // One death is not enough: the group stays as long as one of the monsters alive at the stop is
    // left.
    ASSERT_TRUE(groupRef);
    Kill(survivor2.Get());
    // Checked as soon as Kill returns. The pooled monsters go together with their group, so both
    // references read as empty, including the one to the monster killed earlier.
    EXPECT_FALSE(groupRef);
    EXPECT_FALSE(survivor1);
    EXPECT_FALSE(survivor2);
    RunFrames(3);
    EXPECT_EQ(GroupOf(2), nullptr);
}

TEST_F(SpawnerTest, EndWhoseStartNeverFiredDoesNothing) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 60, 60, 0, 1),
                {Entry("flyer", 6, 2, 1, 5, TOUGH)})});
    // By 3 s the stop at 2 s has passed without a group to act on. The start at 6 s must still
    // work, so that early stop must not be remembered against it.
    RunToClock(3);
    EXPECT_EQ(GroupOf(2), nullptr);
    RunToClock(6.1f);
    SubSpawner* group = GroupOf(2);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(RunUntil([&] { return group->totalSpawn == 5; }, 6));
    EXPECT_FALSE(group->isCancelSpawn);
}

TEST_F(SpawnerTest, EndlessEndBeforeItsStartLeavesTheLastPassGroupAlone) {
    Play({Level("endless", 1000, 1, Entry("walker", 0, 0, 0, 1, TOUGH),
                Entry("boss", 1, 1, 0, 1, TOUGH), {Entry("flyer", 4, 2, 1, 30, TOUGH)})},
         GameMode::Endless);
    // The flyers start at 4 s, after their own stop at 2 s. The second pass therefore meets that
    // stop while the group of the first pass is still releasing.
    ASSERT_TRUE(RunUntil([&] { return GroupOf(2) != nullptr; }, 10));
    SubSpawner* firstPass = GroupOf(2);
    ASSERT_NE(firstPass, nullptr);
    // The pass ends with its last event (4 s); the next pass's stop at 2 s must not touch it.
    ASSERT_TRUE(
        RunUntil([&] { return Spawner()->CurrentPass() == 1 && Spawner()->timer >= 2.5f; }, 8));
    EXPECT_FALSE(firstPass->isCancelSpawn);
    // The repeating release is still scheduled, so the old group goes on towards its 30 flyers
    // during the new pass.
    EXPECT_TRUE(firstPass->IsInvoking(std::string(SubSpawner::SPAWN_ACTION)));
}

TEST_F(SpawnerTest, EndlessPassesMakeNonOverridingMonstersStronger) {
    EventLog<BossEncounterUIEvent> bosses;
    EventLog<IsOutOfExtraTimeEvent> outOfTime;
    Play({Level("endless", 1000, 1, Entry("walker", 0, 0, 0, 1), Entry("boss", 2, 2, 0, 1, TOUGH),
                {Entry("flyer", 1, 3, 0, 1,
                       R"("OverrideMonsterStat": true, "NewMonsterStat": {"MaxHealth": 7})")})},
         GameMode::Endless);
    engine::GameObject* label = engine::GameObject::Create("TimerText");
    Spawner()->timerText = label->AddComponent<engine::Text>();
    ASSERT_TRUE(
        RunUntil([&] { return Spawner()->CurrentPass() == 2 && Spawner()->timer >= 1.5f; }, 20));
    std::vector<int> walkers, flyers;
    for (SubSpawner* g : Groups()) {
        const int id = g->waveData.MonsterObjectData->MonsterId;
        const int hp = g->waveData.MonsterObjectData->MonsterStats.MaxHealth;
        if (id == 1) walkers.push_back(hp);
        if (id == 2) flyers.push_back(hp);
    }
    EXPECT_EQ(walkers, (std::vector<int>{20, 50, 80}));  // x1, x2.5, x4
    // The flyers bring their own health and are left at 7; the passes strengthen the monsters that
    // use the asset's stats.
    EXPECT_EQ(flyers, (std::vector<int>{7, 7, 7}));
    // The modifier is what is added to 1. Two finished passes at 1.5 each make 3, so the newest
    // walkers have 20 * (1 + 3) = 80 health.
    EXPECT_FLOAT_EQ(Spawner()->endlessModifier, 3);
    // In endless play the label shows the pass counted from 1, so pass index 2 reads as 3.
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "3");
    // The groups work on copies of the data, so the asset keeps its 20. If the asset itself were
    // changed, each pass would build on the one before.
    EXPECT_EQ(Kind("walker")->MonsterStats.MaxHealth, 20);
    // The boss is due at 2 s of each pass. Two passes have brought it, and the third stands at
    // about 1.5 s.
    EXPECT_EQ(bosses.size(), 2u);
    EXPECT_FALSE(Spawner()->isBossSpawn);
    // Longer than the fixture's 30 s star timer, so a countdown wrongly started in endless mode
    // would have ended by now.
    RunFor(40);
    EXPECT_EQ(outOfTime.size(), 0u);
}

TEST_F(SpawnerTest, BossArrivalAnnouncesTheBossAndRunsTheWinFastCountdownOnce) {
    EventLog<BossEncounterUIEvent> bosses;
    EventLog<IsOutOfExtraTimeEvent> outOfTime;
    Play(
        {Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 2, 2, 0, 1, TOUGH))});
    RunToClock(2);
    ASSERT_EQ(bosses.size(), 1u);
    // The event carries the shared asset, even though this entry gives the boss stats of its own.
    EXPECT_EQ(bosses.events[0].Boss, Kind("boss"));
    EXPECT_TRUE(Spawner()->isBossSpawn);
    SubSpawner* group = GroupOf(100);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isBossSpawn);
    ASSERT_EQ(ActiveMonstersOf(group).size(), 1u);
    EXPECT_TRUE(ActiveMonstersOf(group)[0]->isBoss);
    // The fixture's THIRD_STAR_TIMER is 30 s.
    RunFor(29.8f);
    EXPECT_EQ(outOfTime.size(), 0u);
    // 29.8 + 0.4 = 30.2 s after the boss, so the end of the countdown falls between the two
    // checks.
    RunFor(0.4f);
    EXPECT_EQ(outOfTime.size(), 1u);
    EXPECT_FALSE(Spawner()->isBossSpawn);
    // Five more seconds show that the countdown reports its end once and doesn't start over.
    RunFor(5);
    EXPECT_EQ(outOfTime.size(), 1u);
}

TEST_F(SpawnerTest, FlyingBossFliesAtItsOwnHeight) {
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH),
                Entry("flying_boss", 0.5f, 0, 0, 1, TOUGH))});
    ASSERT_TRUE(RunUntil([&] { return GroupOf(101) != nullptr; }, 5));
    SubSpawner* group = GroupOf(101);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->gameObject()->parent()->name(), "Fly");
    auto boss = ActiveMonstersOf(group);
    ASSERT_EQ(boss.size(), 1u);
    // The flying boss sits at exactly -0.5, where ordinary flyers are placed somewhere between -1
    // and 1. The walker below stays at 0.
    EXPECT_FLOAT_EQ(boss[0]->transform().localPosition().y, -0.5f);
    EXPECT_FLOAT_EQ(ActiveMonstersOf(GroupOf(1))[0]->transform().localPosition().y, 0);
}

TEST_F(SpawnerTest, TutorialCountdownStartsFromTheScenesTimer) {
    EventLog<IsOutOfExtraTimeEvent> outOfTime;
    // Cleared before the match starts, because the start line looked for at the end is recorded
    // during the start.
    Analytics::Recorder().Clear();
    ASSERT_TRUE(LoadContent());
    StartMatch(GameMode::Campaign, 0, 0, "TutorialGameplay");
    RunFrames(1);
    EXPECT_EQ(Spawner()->currentLevel, db().Get<LevelData>("levels/tutorial"));
    // The 5 s come from the tutorial scene. A campaign match gets the 30 s of the tuning, as the
    // next test shows.
    EXPECT_FLOAT_EQ(Spawner()->bossTimer, 5);
    EXPECT_EQ(GameData::Instance->CurrentLevelId, 0);
    RunToClock(10);
    // Silence up to 14.8 s and the event by 15.2 s place the start of the 5 s countdown at the 10
    // s mark.
    RunFor(4.8f);
    EXPECT_EQ(outOfTime.size(), 0u);
    RunFor(0.4f);
    EXPECT_EQ(outOfTime.size(), 1u);
    const auto& calls = Analytics::Recorder().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "progression Start Tutorial"), calls.end());
}

TEST_F(SpawnerTest, CampaignStartPlaysTheSelectedLevelAndReportsIt) {
    Analytics::Recorder().Clear();
    ASSERT_TRUE(LoadContent());
    StartMatch(GameMode::Campaign, 0, 1);
    // The label is attached before the first frame, so it is in place when the spawner starts and
    // writes the level id into it.
    engine::GameObject* label = engine::GameObject::Create("LevelText");
    Spawner()->levelText = label->AddComponent<engine::Text>();
    RunFrames(1);
    EXPECT_EQ(Spawner()->currentLevel, db().Get<LevelData>("levels/two"));
    EXPECT_EQ(GameData::Instance->CurrentLevelId, 2);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "2");
    EXPECT_FLOAT_EQ(Spawner()->bossTimer, 30);
    const auto& calls = Analytics::Recorder().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "progression Start 2"), calls.end());

    // Level two doubles the walkers of its filler; its timed walkers keep their own stats.
    RunToClock(2.1f);
    std::vector<int> hp;
    for (SubSpawner* g : Groups())
        hp.push_back(g->waveData.MonsterObjectData->MonsterStats.MaxHealth);
    // The filler walkers have 20 * 2 = 40 health, and the timed walkers keep the 5 of their entry.
    EXPECT_EQ(hp, (std::vector<int>{40, 5}));

    // Losing and regaining focus must give one game_back line with the level id. calls refers to
    // the recorder's list, so it sees lines added after it was taken.
    Spawner()->OnApplicationFocus(false);
    Spawner()->OnApplicationFocus(true);
    EXPECT_EQ(calls.back(), "design game_back:2");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "design game_back:2"), 1);
}

TEST_F(SpawnerTest, ASelectedLevelOutsideTheCampaignSpawnsNothingAndSaysSo) {
    ASSERT_TRUE(LoadContent());
    StartMatch(GameMode::Campaign, 0, 7);
    // Well past the three-second start delay, so an empty field means that nothing will come and
    // not that it is too early.
    RunFor(10);
    EXPECT_EQ(Spawner()->currentLevel, nullptr);
    EXPECT_TRUE(Groups().empty());
    EXPECT_FALSE(Spawner()->isSpawning);
    EXPECT_TRUE(log_.Contains("The selected level has no spawn plan"));
    EXPECT_TRUE(log_.Contains("MonsterSpawner has no level to play"));
}

TEST_F(SpawnerTest, EachMonsterKindIsAnnouncedTheFirstTimeOnly) {
    EventLog<NewMonsterUIEvent> news;
    ASSERT_TRUE(LoadContent());
    StartMatch(GameMode::Campaign, 0, 1);
    // Marks the flying boss as already met. It then brings no event when it appears, while the
    // walker brings one and is added behind it.
    PlayerResources::Instance->EncounterMonsterId = {101};
    ASSERT_TRUE(RunUntil([&] { return GroupOf(101) != nullptr; }, 20));
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news.events[0].NewMonster, Kind("walker"));
    EXPECT_EQ(PlayerResources::Instance->EncounterMonsterId, (std::vector<int>{101, 1}));
}

TEST_F(SpawnerTest, WaveTextFollowsTheGroupsStarted) {
    EventLog<WaveUpdateUIEvent> waves;
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH), Entry("boss", 4, 4, 0, 1, TOUGH),
                {Entry("flyer", 2, 3, 0, 1, TOUGH)})});
    ASSERT_TRUE(RunUntil([&] { return GroupOf(100) != nullptr; }, 10));
    std::vector<std::pair<int, int>> seen;
    for (const auto& e : waves.events) seen.emplace_back(e.WaveLevel, e.MaxWaveLevel);
    // One update comes at the start with 0 of 3, then one for each group: walker at 0 s, flyer at
    // 2 s, boss at 4 s. The flyer's stop at 3 s adds none.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FALSE(Spawner()->isSpawning);
}

TEST_F(SpawnerTest, MatchStartAndBossArrivalPlayTheirEffectSounds) {
    ASSERT_TRUE(LoadContent({FixtureDir()}, {Level("one", 1, 1, Entry("walker", 0, 0, 0, 1, TOUGH),
                                                   Entry("boss", 2, 2, 0, 1, TOUGH))}));
    engine::GameObject* holder = engine::GameObject::Create("Audio");
    // Kept inactive until the sound table is filled, so that the set-up that runs on activation
    // finds the entries.
    holder->SetActive(false);
    auto* audio = holder->AddComponent<AudioManager>();
    audio->audioDatas = {{"gamestart", {"gamestart", "", 2}},
                         {"boss_fight", {"boss_fight", "", 3}}};
    holder->SetActive(true);
    StartMatch();
    RunFrames(1);
    ASSERT_TRUE(audio->effectAudioSource);
    EXPECT_EQ(audio->effectAudioSource->clip.Name, "gamestart");
    RunToClock(1);
    // The start sound's clip stays in place until the boss arrives at 2 s and replaces it, so one
    // effect source serves both.
    EXPECT_EQ(audio->effectAudioSource->clip.Name, "gamestart");
    RunToClock(2);
    EXPECT_EQ(audio->effectAudioSource->clip.Name, "boss_fight");
    EXPECT_TRUE(audio->effectAudioSource->isPlaying());
}

TEST_F(SpawnerTest, BossDeathClearsTheFieldAndStopsSpawning) {
    Analytics::Recorder().Clear();
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 1, 50, TOUGH), Entry("boss", 2, 2, 0, 1),
                {Entry("flyer", 0, 30, 1, 50, TOUGH)})});
    RunToClock(2.1f);
    // The double speed and the gold give the boss's death something to act on: the speed must
    // return to x1, and the gold must appear in the report.
    GameData::Instance->SetGameSpeed(GameSpeed::x2);
    PlayerResources::Instance->Gold = 77;
    std::vector<engine::WeakRef<Monster>> refs;
    Monster* boss = nullptr;
    for (Monster* m : ActiveMonsters()) {
        // Weak references can tell afterwards that the monsters were destroyed and not merely
        // switched off. The plain boss pointer is used no later than the kill.
        refs.emplace_back(m);
        if (m->isBoss) boss = m;
    }
    ASSERT_NE(boss, nullptr);
    // By 2.1 s walkers and flyers have each been released at 0, 1 and 2 s, which makes up to seven
    // with the boss. Five is enough to show a busy field.
    ASSERT_GE(refs.size(), 5u);
    EventLog<BossKilledEvent> killed;
    Kill(boss);
    ASSERT_TRUE(RunUntil([&] { return killed.size() == 1; }, 5));
    // The field is already empty when the wait for the death event returns, with no further frame
    // needed.
    for (const auto& r : refs) EXPECT_FALSE(r);
    RunFrames(1);
    EXPECT_TRUE(Groups().empty());
    EXPECT_TRUE(ActiveMonsters().empty());
    EXPECT_FALSE(Spawner()->isSpawning);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(GameData::Instance->CurrentGameSpeed, GameSpeed::x1);
    // Kills before the boss's fell may have paid out on top of the 77.
    const std::string report =
        "resource Source coin " + Analytics::Number(PlayerResources::Instance->Gold) + " 1 coin";
    const auto& calls = Analytics::Recorder().Calls();
    EXPECT_GE(PlayerResources::Instance->Gold, 77);
    EXPECT_NE(std::find(calls.begin(), calls.end(), report), calls.end()) << report;
    // Both groups would have released a monster each second, so five quiet seconds show that no
    // release was left waiting.
    RunFor(5);
    EXPECT_TRUE(Groups().empty());
}

TEST_F(SpawnerTest, EndlessBossDeathLeavesTheFieldAsItIs) {
    Play({Level("endless", 1000, 1, Entry("walker", 0, 0, 1, 50, TOUGH), Entry("boss", 1, 1, 0, 1),
                {Entry("flyer", 0, 30, 1, 50, TOUGH)})},
         GameMode::Endless);
    RunToClock(1.1f);
    // Taken at 1.1 s, just after the boss's arrival at 1 s. The other two groups are releasing by
    // then and must go on doing so after its death.
    Monster* boss = ActiveMonstersOf(GroupOf(100)).front();
    EventLog<BossKilledEvent> killed;
    Kill(boss);
    ASSERT_TRUE(RunUntil([&] { return killed.size() == 1; }, 5));
    RunFrames(1);
    EXPECT_NE(GroupOf(1), nullptr);
    EXPECT_NE(GroupOf(2), nullptr);
    EXPECT_TRUE(Spawner()->isSpawning);
    // Walkers come once a second, so two more seconds must raise this count if their group is
    // still at work.
    const int before = GroupOf(1)->totalSpawn;
    RunFor(2);
    EXPECT_GT(GroupOf(1)->totalSpawn, before);
}

// The running clock's text is for the screen alone: while frames are not shown it stays as it
// was, the groups still start on time, and once frames are shown again it reads the clock.
TEST_F(SpawnerTest, AClockNoOneSeesIsLeftUnwrittenAndTheWavesKeepTime) {
    // The flyer's start at 1.5 s falls inside the stretch from 1 s to 2 s during which frames are
    // hidden.
    Play({Level("one", 1, 1, Entry("walker", 0, 0, 4, 5), Entry("boss", 20, 20, 0, 1),
                {Entry("flyer", 1.5f, 50, 1, 1)})});
    engine::GameObject* label = engine::GameObject::Create("TimerText");
    auto* text = label->AddComponent<engine::Text>();
    Spawner()->timerText = text;
    RunToClock(1);
    ASSERT_FALSE(text->text.empty());
    const std::string before = text->text;
    {
        // Frames count as hidden for as long as this object lives, so the end of the block shows
        // them again.
        FrameDisplay::Hidden hidden;
        // No flyer group exists yet at 1 s. The one found at 2 s must therefore have started while
        // nothing was shown.
        EXPECT_EQ(GroupOf(2), nullptr);
        RunToClock(2);
        EXPECT_EQ(text->text, before);
        EXPECT_NE(GroupOf(2), nullptr);
    }
    // After some shown frames the label has to give the present clock, about 2.5 s, and not carry
    // on from the old text of about 1 s.
    RunFor(0.5f);
    EXPECT_EQ(text->text, MonsterSpawner::FormatFloat(Spawner()->timer));
}

}  // namespace match_spawner_test
