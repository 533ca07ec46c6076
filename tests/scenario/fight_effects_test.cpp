// The fight's marks on the picture, as the window takes them from a real match: the flash of a
// struck figure, the burst of a death, the fallen tower in ruins, the shake of the blows.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "GameplayFixture.h"
#include "app/FightEffects.h"
#include "app/StageLook.h"
#include "battle/Tower.h"
#include "engine/Figure.h"
#include "engine/render/FightMarks.h"
#include "engine/render/LookTable.h"
#include "skills/SkillsContent.h"
#include "support/FixtureFiles.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::GameplayFixture;

// The tests call `effects.Update()` themselves and read `marks` afterwards. World steps and effect
// updates are separate actions here, so a check sees what the last `Update` recorded.
class FightEffectsTest : public GameplayFixture {
protected:
    // The skills content is registered after the base set-up and before a test can call `Load`.
    void SetUp() override {
        GameplayFixture::SetUp();
        RegisterSkillsContent();
    }
    // The armed tower and the walkers of the battle fixtures; the tower as strong as asked.
    bool Load(int towerHealth, int towerAttack) {
        // The hero is edited as JSON in memory and handed over as a replacement for
        // `assets/test_hero.json`, so the file on disk stays as it is for other tests.
        nlohmann::json hero = fixture_files::Json("battle_fight/assets/test_hero.json");
        hero["data"]["HeroStats"]["MaxHealth"] = towerHealth;
        hero["data"]["HeroStats"]["Attack"] = towerAttack;
        return LoadContent({FixtureDir(), FixtureDir("armed_tower"), FixtureDir("battle_fight")},
                           {{"assets/test_hero.json", hero.dump()}});
    }
    // `FlashAt` and `ShakeAt` take a moment in time. The tests pass the unscaled clock, and a
    // reading close to full strength right after an `Update` holds only if the mark was stamped on
    // the same clock.
    double Now() const { return world().clock().unscaledTime; }
    // Marks are keyed by the object that carries the skeleton, not by the monster. The skeleton is
    // followed without a check, so callers assert that it is set first.
    static std::uint64_t FigureOf(const Monster* m) {
        return m->skeleton->gameObject()->InstanceId();
    }
};

TEST_F(FightEffectsTest, AStruckMonsterFlashesAloneAndItsDeathLeavesABurstWhereItStood) {
    ASSERT_TRUE(Load(500, 0));
    StartMatch();
    engine::FightMarks marks;
    brindle_app::FightEffects effects(marks, world());
    // Two monsters are needed: one to strike, the other to show that the flash stays with the
    // struck figure.
    ASSERT_TRUE(RunUntil([&] { return ActiveMonsters().size() >= 2; }, 30));
    Monster* struck = ActiveMonsters()[0];
    Monster* other = ActiveMonsters()[1];
    ASSERT_NE(struck->skeleton, nullptr);
    ASSERT_NE(other->skeleton, nullptr);
    // This update comes before the blow, so the effects have already met both monsters unhurt when
    // the next one runs.
    effects.Update();
    EXPECT_FALSE(marks.AnyFlash()) << "nothing was struck yet";

    struck->CharacterAttacked(1);
    effects.Update();
    // No frame runs between the update and this reading, so the flash has hardly faded. The other
    // monster must read exactly 0.
    EXPECT_GT(marks.FlashAt(FigureOf(struck), Now()), 0.9f);
    EXPECT_EQ(marks.FlashAt(FigureOf(other), Now()), 0);

    // The position is copied before the kill, because the burst is compared with where the monster
    // stood while alive.
    const engine::Vec3 at = struck->transform().position();
    ASSERT_TRUE(marks.bursts().empty());
    Kill(struck);
    // The test makes no `Update` call between the kill and this check, so the burst must be
    // recorded by the time `Kill` returns.
    ASSERT_EQ(marks.bursts().size(), 1u);
    // This refers into the list of bursts, which the later `Update` empties. It must not be used
    // after that.
    const engine::FightMarks::Burst& burst = marks.bursts()[0];
    EXPECT_NEAR(burst.at.x, at.x, 1.0f);
    EXPECT_GE(burst.at.y, at.y) << "from the body, not below the feet";
    EXPECT_FALSE(burst.look.empty()) << "the burst takes the monster's colours";
    // A figure with no skin chosen is drawn in the first of its list, so the expected look falls
    // back the same way. The list must not be empty in that case.
    EXPECT_EQ(burst.look, struck->skeleton->skin.empty() ? struck->skeleton->skins.front()
                                                         : struck->skeleton->skin);
    // A burst is short.
    RunFor(engine::FightMarks::BURST_SECONDS + 0.1f);
    // The wait ran 0.1 s past the burst's length, which keeps the check off the exact border. The
    // update comes before the list is read again.
    effects.Update();
    EXPECT_TRUE(marks.bursts().empty());
}

TEST_F(FightEffectsTest, BlowsOnTheTowerShakeAndFlashItAndTheFallenTowerLiesInRuins) {
    // The large health lets the tower take blows during the long wait below without falling, so a
    // ruin can only come from the explicit `Attacked` call.
    ASSERT_TRUE(Load(100000, 0));
    StartMatch();
    engine::FightMarks marks;
    brindle_app::FightEffects effects(marks, world());
    Tower* tower = world().FindObjectOfType<Tower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->skeleton, nullptr);
    const std::uint64_t figure = tower->skeleton->gameObject()->InstanceId();
    // A tower whose health reads 0 before its stats are in (a match begun from the menu) stands.
    const int full = tower->towerStats.Health;
    // Only the health is changed, and `isDestroyed` is left alone. Ruins must not be inferred from
    // a health of 0.
    tower->towerStats.Health = 0;
    effects.Update();
    EXPECT_FALSE(marks.Ruined(figure)) << "a tower that has not fallen is drawn in ruins";
    // The health is put back before any frame runs, so the match itself never steps with a tower
    // at 0.
    tower->towerStats.Health = full;
    RunFrames(2);
    effects.Update();
    EXPECT_FALSE(marks.Ruined(figure));
    // The level to compare with is read after the restored tower has been through two frames and
    // an update.
    const int health = tower->towerStats.Health;
    // Updating inside the condition means the blow that ends the wait has been offered to the
    // effects shortly before. An update only after the wait could not show the marks following the
    // match step by step.
    ASSERT_TRUE(RunUntil(
        [&] {
            effects.Update();
            return tower->towerStats.Health < health;
        },
        90))
        << tower->towerStats.Health << " of " << tower->towerStats.MaxHealth;
    EXPECT_GT(marks.FlashAt(figure, Now()), 0.9f);
    EXPECT_GT(marks.ShakeAt(Now()).Length(), 0);
    EXPECT_FALSE(marks.Ruined(figure));

    // One point more than the health left, so that a single blow is enough to fell the tower.
    tower->Attacked(tower->towerStats.Health + 1);
    ASSERT_TRUE(tower->isDestroyed);
    effects.Update();
    EXPECT_TRUE(marks.Ruined(figure));
    // The hero's figure is optional. It has a mark of its own: it is hidden, while the ruin
    // belongs to the tower's figure alone.
    if (tower->heroSkeleton) {
        const std::uint64_t hero = tower->heroSkeleton->gameObject()->InstanceId();
        EXPECT_TRUE(marks.Hidden(hero)) << "no hero stands on a ruin";
        EXPECT_FALSE(marks.Ruined(hero));
    }
    // A new match starts with a standing tower.
    effects.Reset();
    EXPECT_FALSE(marks.Ruined(figure));
}

}  // namespace

namespace {

using Quarlow::TowerDefense::GameMode;

// The window's choice of backdrop as matches follow one another in the same scene.
class StageLookTest : public GameplayFixture {};

TEST_F(StageLookTest, EachMatchIsDrawnOverItsStagesBackdropTheLastLevelUnderTheBossSky) {
    nlohmann::json stages = fixture_files::Json("gameplay/assets/stages.json");
    // The stage is given a backdrop name that the test knows, so the lookup below has a fixed
    // entry to compare with.
    stages["data"]["StageInfos"][0]["Backdrop"] = "meadow";
    ASSERT_TRUE(LoadContent({FixtureDir()}, {{"assets/stages.json", stages.dump()}}));
    engine::LookTable looks;
    ASSERT_TRUE(looks.LoadDirectory(FixtureDir("backdrops") + "/art/looks"));
    brindle_app::StageLook look(world(), FixtureDir("backdrops"), looks);
    look.Frame();
    EXPECT_EQ(look.backdrop(), nullptr) << "no match, no backdrop";

    StartMatch(GameMode::Campaign, 0, 0);
    look.Frame();
    ASSERT_NE(look.backdrop(), nullptr);
    // Both sides are pointers into the same table, so this asks for the very same entry. The check
    // for null above matters, since a failed `Find` could otherwise equal a missing backdrop.
    EXPECT_EQ(look.backdrop(), look.table().Find("meadow"));
    EXPECT_FALSE(look.boss());

    // "Next" loads the same scene for the stage's last level.
    ASSERT_EQ(session().StartMatch({GameMode::Campaign, 0, 1, "Gameplay"}), "");
    look.Frame();
    EXPECT_EQ(look.backdrop(), look.table().Find("meadow"));
    EXPECT_TRUE(look.boss());

    ASSERT_EQ(session().StartMatch({GameMode::Endless, 0, 0, "Gameplay"}), "");
    look.Frame();
    EXPECT_EQ(look.backdrop(), look.table().Find("endless"));
    // Without this, the line above would also pass if both the backdrop and the looked-up entry
    // were null.
    EXPECT_NE(look.backdrop(), nullptr);
    EXPECT_FALSE(look.boss());
}

}  // namespace
