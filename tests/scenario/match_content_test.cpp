/*
 * Checks the shipped content in two ways: by reading the loaded database directly and by playing
 * real matches on it without a window. Each test gets a fresh load from the fixture's set-up. The
 * long matches start first and then call `HoldTheTower`, which needs the scene's tower to exist
 * and runs the first frame. They are stepped until a boss event or a change in the spawner
 * arrives, and the error log is read after that.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "engine/Log.h"
#include "tests/scenario/GameplayFixture.h"
#include "ui/ActiveSkillButton.h"
#include "ui/BaseExpBar.h"
#include "ui/BaseHealthBar.h"
#include "ui/WaveBarUI.h"

namespace match_content_test {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::EventLog;

// The shipped content of the match: levels, monsters and the battle scenes.
class ShippedMatchContent : public gameplay_fixture::GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // The result of the load is not looked at here. The first test reads the database's list
        // of problems instead, limited to the files that `Mine` accepts.
        LoadContent({BRINDLE_DATA_DIR}, {}, false);
        skipWaveClear = true;
    }
    // `rfind` with position 0 can match only at the start, so this is a prefix test:
    // `assets/levels/a.json` is accepted, `old/assets/levels/a.json` is not.
    static bool Mine(const std::string& file) {
        return file.rfind("assets/levels/", 0) == 0 || file.rfind("assets/monsters/", 0) == 0 ||
               file.rfind("scenes/", 0) == 0;
    }
    // These tests follow the spawn plan, not the balance: the tower must not fall first.
    void HoldTheTower() {
        // The frame runs before the health is written, so that the match's first step cannot put
        // the tower's own stats over it. The endless test also relies on this frame to have the
        // spawner pick its level.
        RunFrames(1);
        Tower* tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
        // Both values are raised together, so the tower counts as being at full health.
        tower->towerStats.MaxHealth = tower->towerStats.Health = 1000000;
    }
    // Builds a new list from the log on each call, keeping only the lines of error level.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& line : log_.Lines())
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        return out;
    }
};

TEST_F(ShippedMatchContent, LoadsWithoutProblemsAndKeepsTheRulesTheLoaderCannotCheck) {
    for (const auto& p : db().problems()) EXPECT_FALSE(Mine(p.file)) << p.ToString();

    std::set<int> ids;
    // `insert` reports false in `second` when the id is already in the set, which is how a
    // duplicate shows.
    for (const MonsterData* m : db().All<MonsterData>())
        EXPECT_TRUE(ids.insert(m->MonsterId).second) << "MonsterId " << m->MonsterId << " twice";

    const StageData* stages = db().Get<StageData>("stages/campaign");
    ASSERT_NE(stages, nullptr);
    // The count runs on across the stages, so ids must go 1, 2, 3 and so on without a gap. With N
    // levels per stage, the second stage starts at N + 1.
    int expectedId = 1;
    for (const StageInfo& stage : stages->StageInfos) {
        EXPECT_EQ(stage.LevelsInStage.size(), static_cast<std::size_t>(StageData::LEVELS_PER_STAGE))
            << stage.StageName;
        for (const LevelInfo& info : stage.LevelsInStage) {
            ASSERT_NE(info.Level, nullptr) << info.LevelId;
            EXPECT_EQ(info.LevelId, expectedId);
            // The id is kept both in the stage's entry and in the level itself, and the two must
            // agree.
            EXPECT_EQ(info.Level->LevelId, info.LevelId);
            // Only level 1 may be shipped as unlocked. The menu works out the others from the
            // player's progress.
            EXPECT_EQ(info.IsUnlocked, info.LevelId == 1);
            ++expectedId;
        }
    }
    // This goes through all loaded levels, so the endless and tutorial levels, which are checked
    // by name below, are held to the same rules.
    for (const LevelData* level : db().All<LevelData>()) {
        EXPECT_GT(level->BossData.TimeStartSpawning, 0) << level->LevelId;
        EXPECT_NE(level->BossData.MonsterObjectData, nullptr) << level->LevelId;
        EXPECT_NE(level->BaseMonsterData.MonsterObjectData, nullptr) << level->LevelId;
        for (const WaveMonsterData& e : level->MonsterInLevelData) {
            // Equal times are allowed; only a wave that ends before it starts is refused.
            EXPECT_GE(e.TimeEndSpawning, e.TimeStartSpawning) << level->LevelId;
            EXPECT_NE(e.MonsterObjectData, nullptr) << level->LevelId;
        }
    }
    ASSERT_NE(db().Get<LevelData>("levels/endless"), nullptr);
    ASSERT_NE(db().Get<LevelData>("levels/tutorial"), nullptr);
}

TEST_F(ShippedMatchContent, FirstCampaignLevelRunsToItsBossHeadless) {
    // The log is created before the match starts, so no boss event of the match can come too early
    // for it.
    EventLog<BossEncounterUIEvent> bosses;
    StartMatch(GameMode::Campaign, 0, 0);
    ASSERT_NE(Spawner(), nullptr);
    HoldTheTower();
    engine::GameObject* countdown = world().activeScene().Find("Countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_FALSE(countdown->activeSelf());
    // Together with the next check this frames the opening pause: the first group must appear
    // within the 4 second wait, but not before the match time reaches 3.
    ASSERT_TRUE(RunUntil([&] { return !Groups().empty(); }, 4));
    EXPECT_GE(MatchTime(), 3.0);
    EXPECT_TRUE(countdown->activeSelf());
    ASSERT_TRUE(Spawner()->levelText);
    EXPECT_EQ(Spawner()->levelText->text, "1");
    ASSERT_TRUE(Spawner()->waveBarUI);
    const LevelData* level = db().Get<LevelData>("levels/stage_1/level_01");
    // The limit is the boss's own start time plus 5 seconds, so it follows the level data when
    // that changes.
    ASSERT_TRUE(
        RunUntil([&] { return bosses.size() == 1; }, level->BossData.TimeStartSpawning + 5));
    EXPECT_EQ(bosses.events[0].Boss, level->BossData.MonsterObjectData);
    auto* waveBar = dynamic_cast<Quarlow::UI::WaveBarUI*>(Spawner()->waveBarUI.Get());
    ASSERT_TRUE(waveBar && waveBar->timerBar);
    // The wave timer has to be full at the moment the boss appears.
    EXPECT_FLOAT_EQ(waveBar->timerBar->fillAmount, 1);
    EXPECT_EQ(GameData::Instance->CurrentLevelId, 1);
    EXPECT_GT(PlayerResources::Instance->EncounterMonsterId.size(), 1u);
    // GoogleTest evaluates the streamed message only when the check fails, so `front()` is never
    // called on an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The HUD comes from its own template; the scene must point its bars and button at the tower.
TEST_F(ShippedMatchContent, HudShowsTheScenesTower) {
    for (const char* scene : {"Gameplay", "TutorialGameplay"}) {
        // The second round starts its match over the first, so the objects are looked up again for
        // each scene.
        StartMatch(GameMode::Campaign, 0, 0, scene);
        RunFrames(2);
        Tower* tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr) << scene;
        auto* health = world().FindObjectOfType<Quarlow::UI::BaseHealthBar>();
        auto* exp = world().FindObjectOfType<Quarlow::UI::BaseExpBar>();
        // The tutorial keeps the skill button hidden until it is taught.
        auto* button = world().FindObjectOfType<Quarlow::UI::ActiveSkillButton>(true);
        ASSERT_TRUE(health && exp && button) << scene;
        EXPECT_EQ(health->baseTower.Get(), tower) << scene;
        EXPECT_EQ(exp->baseTower.Get(), tower) << scene;
        EXPECT_EQ(button->tower.Get(), tower) << scene;
        // The link is checked from the tower's side as well, since the button and the tower each
        // hold a reference to the other.
        EXPECT_EQ(tower->skillButton.Get(), button) << scene;
        const Stats& stats = tower->TowerStats();
        ASSERT_TRUE(health->healthText) << scene;
        EXPECT_EQ(health->healthText->text,
                  std::to_string(stats.Health) + "/" + std::to_string(stats.MaxHealth))
            << scene;
    }
}

TEST_F(ShippedMatchContent, EndlessPlanRepeatsStrongerAndTutorialPlaysItsOwnLevel) {
    StartMatch(GameMode::Endless);
    const LevelData* endless = db().Get<LevelData>("levels/endless");
    // Right after the start the spawner has no level yet. The frame inside `HoldTheTower` is what
    // fills it in.
    ASSERT_EQ(Spawner()->currentLevel, nullptr);
    HoldTheTower();
    ASSERT_EQ(Spawner()->currentLevel, endless);
    // Passes count from 0, so 1 means that the plan has begun its first repeat.
    ASSERT_TRUE(RunUntil([&] { return Spawner()->CurrentPass() == 1; }, 200));
    RunFrames(1);
    const MonsterData* filler = endless->BaseMonsterData.MonsterObjectData;
    const SubSpawner* second = GroupOf(filler->MonsterId);
    ASSERT_NE(second, nullptr);
    // The repeat multiplies the health by 2.5 and rounds up, so 5 becomes 12.5 and then 13. As the
    // expected value comes from the database's own entry, the check also fails if the repeat
    // changes that entry in place.
    EXPECT_EQ(second->waveData.MonsterObjectData->MonsterStats.MaxHealth,
              CommonFunction::CeilToInt(filler->MonsterStats.MaxHealth * 2.5f));
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    // The scene is loaded directly here and not through `StartMatch`, so the mode left over from
    // the endless match has to be set back by hand.
    GameData::Instance->SelectedMode = GameMode::Campaign;
    world().scenes().LoadScene("TutorialGameplay");
    RunFrames(2);
    ASSERT_NE(Spawner(), nullptr);
    EXPECT_EQ(Spawner()->currentLevel, db().Get<LevelData>("levels/tutorial"));
}

}  // namespace match_content_test
