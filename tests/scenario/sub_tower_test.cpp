/*
 * Plays out short battles around a sub-tower and checks its shooting, fall, growth, rebuilding,
 * health bar and self-repair. SubTowerTest loads the content and starts the match, after which a
 * test places a sub-tower with Build and monsters with Walker, then lets game time pass. Run does
 * the waiting and also records new sub-tower bullets in shots, so bullets that appear while
 * RunFrames passes the time are noted late or not at all. The slot test instead lets a
 * SkillSlotSummon create and rebuild the sub-tower. Volleys, stages and regeneration run one test
 * body over a table of cases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/Bullet.h"
#include "battle/MonsterData.h"
#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "battle/SubTower.h"
#include "battle/SubTowerContent.h"
#include "battle/Tower.h"
#include "engine/Figure.h"
#include "engine/physics/BoxCollider.h"
#include "skills/SkillSlotSummon.h"
#include "skills/SkillsContent.h"
#include "support/CaseNames.h"
#include "ui/CharacterHealthBar.h"
#include "ui/PlayerHealthBarManager.h"
#include "ui/UiPlacement.h"

namespace {

using namespace Quarlow::TowerDefense;
using engine::content::TemplateRef;
using gameplay_fixture::GameplayFixture;

// Sub-towers and walkers are all placed at this height, so the x values alone set the distance
// between them.
constexpr float GROUND_Y = -3;
constexpr const char* SHOT = "skills/subtowers/frost_shard";
// Run compares this with bulletSprite to tell a sub-tower's bullets from others in the world. It
// has to match the sprite that SHOT gives its bullets, or shots stays empty.
constexpr const char* SHOT_SPRITE = "frost_shard";

// A file that cannot be opened gives an empty string and no error here, so a wrong path shows up
// later, when the content is loaded.
std::string ReadData(const std::string& path) {
    std::ifstream in(std::string(BRINDLE_DATA_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture scene with a tower that never shoots (it has no range), a level that spawns
// nothing, walkers placed by hand and a sub-tower skill as the catalogue writes one (all in
// fixtures/sub_tower), and the game's own sub-tower and bullet templates.
std::map<std::string, std::string> SubTowerOverrides() {
    std::map<std::string, std::string> files;
    // The same relative path serves as the key of the override and as the place the text is read
    // from, so the two cannot drift apart.
    for (const char* name :
         {"arrow_turret", "cannon_turret", "frost_turret", "cannon_ball", "frost_shard"})
        files[std::string("templates/skills/subtowers/") + name + ".json"] =
            ReadData(std::string("templates/skills/subtowers/") + name + ".json");
    files["templates/bullets/tower_arrow.json"] = ReadData("templates/bullets/tower_arrow.json");
    files["templates/ui/health_bar.json"] = ReadData("templates/ui/health_bar.json");
    return files;
}

// Gives the starting stats from which the tests work out their expected numbers: the range of 8,
// for example, is what the stage test adds its level-ups to. An attack of 0 is for tests in which
// the sub-tower should not wear the monster down.
Stats TurretStats(int maxHealth, int attack, int bulletAmount = 1) {
    Stats s;
    s.MaxHealth = maxHealth;
    s.Attack = attack;
    s.BulletAmount = bulletAmount;
    s.AttackRange = 8;
    return s;
}

// One shot of a sub-tower as first seen.
struct Shot {
    std::uint64_t id;
    int damage;
    // The match time of the check that first saw the bullet, so bullets found in the same check
    // share exactly the same value.
    double time;
};

class SubTowerTest : public GameplayFixture {
protected:
    // The content types are registered before LoadContent reads records that use them. A failed
    // ASSERT here returns at once, and GoogleTest then skips the test body, so tests can use tower
    // without checking it.
    void SetUp() override {
        GameplayFixture::SetUp();
        RegisterSkillsContent();
        RegisterSubTowerContent();
        ASSERT_TRUE(LoadContent({FixtureDir(), FixtureDir("sub_tower")}, SubTowerOverrides()));
        StartMatch();
        tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
    }

    // Returns null when the template does not spawn or carries no SubTower, which callers check
    // first. The look changes the template but not the bullet: it is SHOT in each case, so that
    // Run recognises it.
    SubTower* Build(const Stats& stats, const std::string& look = "frost_turret", float x = 0) {
        engine::GameObject* obj =
            ObjectSpawner::Spawn(TemplateRef{"skills/subtowers/" + look}, {x, GROUND_Y, 0});
        if (!obj) return nullptr;
        SubTower* st = obj->GetComponent<SubTower>();
        if (st) st->Initialization(stats, nullptr, TemplateRef{SHOT});
        return st;
    }

    Monster* Walker(float x, int health = 20) {
        engine::GameObject* obj =
            ObjectSpawner::Spawn(TemplateRef{"test/walker"}, {x, GROUND_Y, 0});
        if (!obj) return nullptr;
        Monster* m = obj->GetComponent<Monster>();
        m->Initialization(db().Get<MonsterData>("test/walker"), tower, false);
        // Written after Initialization so that the test's own value is the one in force. Both
        // fields are set together, so the walker starts at full health.
        m->characterStats.MaxHealth = m->characterStats.Health = health;
        return m;
    }

    // Runs while noting every sub-tower bullet that appears; stops early once `done` holds.
    bool Run(float seconds, const std::function<bool()>& done = nullptr) {
        // New bullets are noted before `done` is asked, so a condition such as "shots is not
        // empty" already sees a bullet found in the same check. Without `done` the condition stays
        // false and the whole time runs. The result is true when `done` held in time.
        return RunUntil(
            [&] {
                // A bullet lives through many checks; insert reports true just the first time its
                // id is met, so it is counted once.
                for (Bullet* b : world().FindObjectsOfType<Bullet>(true))
                    if (b->bulletSprite == SHOT_SPRITE && seen_.insert(b->InstanceId()).second)
                        shots.push_back({b->InstanceId(), b->damage, MatchTime()});
                return done && done();
            },
            seconds);
    }

    // Reads the animation on track 0. No skeleton or no running entry gives an empty string, so a
    // comparison fails cleanly instead of reading through a null pointer.
    static std::string Animation(const SubTower* st) {
        auto entry = st->skeleton ? st->skeleton->GetCurrent(0) : nullptr;
        return entry ? entry->Animation : "";
    }

    Tower* tower = nullptr;
    std::vector<Shot> shots;

private:
    // Kept apart from shots on purpose: a test may clear shots between cases, and bullets left
    // from the earlier case must still count as seen.
    std::set<std::uint64_t> seen_;
};

struct VolleyCase {
    int bulletAmount;
    int attack;
};

// GoogleTest finds this by its name and parameter type and uses it to describe the case in failure
// messages.
void PrintTo(const VolleyCase& c, std::ostream* os) {
    *os << c.bulletAmount << " bullets of attack " << c.attack;
}

class SubTowerVolleyTest : public SubTowerTest, public ::testing::WithParamInterface<VolleyCase> {};

// Every bullet of a volley carries the full attack, unlike the main tower's halved extras.
TEST_P(SubTowerVolleyTest, EveryBulletOfTheFirstVolleyCarriesTheFullAttack) {
    const VolleyCase c = GetParam();
    SubTower* st = Build(TurretStats(500, c.attack, c.bulletAmount));
    ASSERT_NE(st, nullptr);
    // Three bullets of attack 4 give 12 health: two hits would leave 4, so the kill further down
    // needs each bullet to land at full strength.
    Monster* m = Walker(3, c.bulletAmount * c.attack);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Run(5, [&] { return !shots.empty(); }));
    // Run stopped at the first bullet seen. The extra tenth of a second gives a late bullet the
    // chance to appear, and it would then break the count or the equal times below.
    Run(0.1f);
    ASSERT_EQ(static_cast<int>(shots.size()), c.bulletAmount);
    for (const Shot& s : shots) {
        EXPECT_EQ(s.damage, c.attack);
        EXPECT_DOUBLE_EQ(s.time, shots.front().time);
    }
    // Its health was exactly one volley: the volley alone kills it.
    ASSERT_TRUE(Run(5, [&] { return m->Health() <= 0; }));
    // The count has not grown since the first volley, so no second one was fired before the
    // monster died.
    EXPECT_EQ(static_cast<int>(shots.size()), c.bulletAmount);
    // Spent bullets are released, not kept for reuse.
    Run(1);
    EXPECT_EQ(st->BulletsInPlay(), 0u);
    for (Bullet* b : world().FindObjectsOfType<Bullet>(true))
        EXPECT_NE(b->bulletSprite, SHOT_SPRITE);
}

INSTANTIATE_TEST_SUITE_P(Volleys, SubTowerVolleyTest,
                         ::testing::Values(VolleyCase{1, 10}, VolleyCase{2, 10}, VolleyCase{3, 4}),
                         [](const ::testing::TestParamInfo<VolleyCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names; the last case becomes "3BulletsOfAttack4".
                             return std::to_string(info.param.bulletAmount) + "BulletsOfAttack" +
                                    std::to_string(info.param.attack);
                         });

// A kill takes only that monster off its list: it goes on shooting whatever is still in range,
// and only an empty range stops it until the next monster enters.
TEST_F(SubTowerTest, AKillInItsRangeLeavesItShootingAtTheMonstersStillThere) {
    struct Case {
        const char* name;
        bool strongStays;
    };
    for (const Case& c : {Case{"another monster in range", true}, Case{"range empty", false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one match, so the record starts afresh here, and the loop ends by
        // removing what the case built.
        shots.clear();
        SubTower* st = Build(TurretStats(5000, 10));
        ASSERT_NE(st, nullptr);
        // Attack and health are both 10, so one hit kills this one, while the 100000 health of the
        // other outlasts the whole test.
        Monster* weak = Walker(2.5f, 10);
        Monster* strong = c.strongStays ? Walker(3.5f, 100000) : nullptr;
        ASSERT_TRUE(Run(5, [&] { return weak->Health() <= 0; }));
        const std::size_t firedBeforeKill = shots.size();
        EXPECT_GE(firedBeforeKill, 1u);
        // Four seconds hold three whole periods of 1.2 s (3.6 s), which is where the three extra
        // shots come from. In the other case the same wait must add none.
        Run(4);
        if (strong) {
            // One volley each 1.2 s period at the one left.
            EXPECT_GE(shots.size(), firedBeforeKill + 3);
            EXPECT_TRUE(st->isAttacking);
            EXPECT_TRUE(st->currentTarget.RefersTo(strong));
            EXPECT_LT(strong->Health(), strong->MaxHealth());
        } else {
            EXPECT_EQ(shots.size(), firedBeforeKill);
            EXPECT_FALSE(st->isAttacking);
            // A newcomer entering the range starts the shooting again.
            Walker(6);
            ASSERT_TRUE(Run(6, [&] { return shots.size() > firedBeforeKill; }));
            EXPECT_TRUE(st->isAttacking);
        }
        // Takes away the newcomer and dead walkers too, then the sub-tower, and lets two frames
        // pass so that the next case starts on an empty field.
        for (Monster* m : world().FindObjectsOfType<Monster>(true))
            engine::Destroy(m->gameObject());
        engine::Destroy(st->gameObject());
        RunFrames(2);
    }
}

TEST_F(SubTowerTest, MonstersStopAtItAndAttackItBeforeTheTower) {
    // Walkers move towards smaller x, so this one, starting at 4, meets the sub-tower at 0 on its
    // way. With attack 0 the sub-tower does not kill it.
    SubTower* st = Build(TurretStats(1000, 0), "arrow_turret", 0);
    ASSERT_NE(st, nullptr);
    Monster* m = Walker(4, 1000);
    ASSERT_TRUE(Run(10, [&] { return st->towerStats.Health < 1000; }));
    EXPECT_EQ(m->currentState, CharacterAnimationState::Attack);
    EXPECT_GT(m->transform().position().x, st->transform().position().x);
    ASSERT_EQ(st->attackingCharacter.size(), 1u);
    EXPECT_TRUE(st->attackingCharacter.front().RefersTo(m));
    Run(3);
    // Asks for a loss of at least 10 in all, counting the hit that ended the first wait, so one
    // single hit of 5 would not be enough.
    EXPECT_LE(st->towerStats.Health, 1000 - 2 * 5);
    EXPECT_EQ(tower->towerStats.Health, tower->towerStats.MaxHealth);
}

TEST_F(SubTowerTest, AFallenSubTowerIsGoneItsAttackersWalkOnAndFurtherHitsDoNothing) {
    SubTower* st = Build(TurretStats(10, 0), "cannon_turret", 0);
    ASSERT_NE(st, nullptr);
    Monster* m = Walker(3, 1000);
    ASSERT_TRUE(Run(15, [&] { return st->isDestroyed; }));
    EXPECT_FALSE(st->gameObject()->activeSelf());
    EXPECT_FALSE(st->isAttacking);
    EXPECT_TRUE(st->attackingCharacter.empty());
    EXPECT_LE(st->towerStats.Health, 0);
    RunFrames(2);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Move);
    // One second of walking must bring it more than half a unit further left; the Move state alone
    // would not show that it really gets past.
    const float x = m->transform().position().x;
    Run(1);
    EXPECT_LT(m->transform().position().x, x - 0.5f);
    const int health = st->towerStats.Health;
    st->Attacked(50);
    EXPECT_EQ(st->towerStats.Health, health);
    EXPECT_FALSE(st->gameObject()->activeSelf());
    EXPECT_FALSE(st->towerHealthBar);
    // The walker goes on to the tower.
    ASSERT_TRUE(Run(20, [&] { return tower->towerStats.Health < tower->towerStats.MaxHealth; }));
}

// Three equal steps, so totals are easy to foresee: after two, 100 health becomes 200 and attack
// 10 becomes 20. BulletAmount is set to 0 explicitly so that a level-up leaves the volley size as
// it was.
SkillData LevelUps() {
    SkillData skill;
    for (int i = 0; i < 3; ++i) {
        Stats add;
        add.MaxHealth = 50;
        add.Attack = 5;
        add.BulletAmount = 0;
        add.AttackRange = 1;
        skill.SkillLevelUpStats.push_back(add);
    }
    return skill;
}

struct StageCase {
    int levelUps;
    const char* grow;  // played once right after the level-up ("" when the look stays)
    const char* idle;  // looped once it ends
    // Index into bulletSpawnList.
    int spawnPoint;
};

void PrintTo(const StageCase& c, std::ostream* os) {
    *os << c.levelUps << " level-ups: plays '" << c.grow << "', then loops '" << c.idle
        << "', shoots from point " << c.spawnPoint;
}

class SubTowerStageTest : public SubTowerTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(SubTowerStageTest, LevelUpHealsToTheNewMaximumAndGrowsTheLook) {
    const StageCase c = GetParam();
    SubTower* st = Build(TurretStats(100, 10));
    ASSERT_NE(st, nullptr);
    // Stages count from -1 before the first level-up, so after n level-ups currentSprite is n - 1.
    EXPECT_EQ(st->currentSprite, -1);
    EXPECT_EQ(st->skeleton->skin, "Sub");
    EXPECT_EQ(Animation(st), "idle1");
    const SkillData skill = LevelUps();
    for (int level = 1; level <= c.levelUps; ++level) {
        // The damage makes the healing visible: at level 1 health drops from 100 to 70 and must
        // then read 150, not 120. The look is stepped before the stats, and levels count from 1.
        st->Attacked(30);
        st->SubTowerLevelUp();
        st->UpdateStats(skill, level);
    }
    EXPECT_EQ(st->currentSprite, c.levelUps - 1);
    EXPECT_EQ(st->towerStats.MaxHealth, 100 + 50 * c.levelUps);
    EXPECT_EQ(st->towerStats.Health, st->towerStats.MaxHealth);
    EXPECT_EQ(st->towerStats.Attack, 10 + 5 * c.levelUps);
    EXPECT_EQ(st->towerStats.BulletAmount, 1);
    // The range area follows the range.
    EXPECT_FLOAT_EQ(st->towerRange->size.x, 8.0f + static_cast<float>(c.levelUps));
    EXPECT_EQ(st->bulletSpawnTransform, st->bulletSpawnList[static_cast<size_t>(c.spawnPoint)]);
    // No time passes between the level-ups, so after the third there is no fresh growing animation
    // to check; that case checks the idle loop alone.
    if (*c.grow) {
        EXPECT_EQ(Animation(st), c.grow);
    }
    // Long enough for the growing animation, played once, to end and hand over to the idle loop.
    Run(1.5f);
    EXPECT_EQ(Animation(st), c.idle);
    EXPECT_TRUE(st->skeleton->GetCurrent(0)->Loop);
}

INSTANTIATE_TEST_SUITE_P(Stages, SubTowerStageTest,
                         ::testing::Values(StageCase{1, "upto2", "idle2", 1},
                                           StageCase{2, "upto3", "idle3", 1},
                                           StageCase{3, "", "idle3", 1}),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             return std::to_string(info.param.levelUps) + "LevelUps";
                         });

TEST_F(SubTowerTest, ResetDataRebuildsAFallenOneAtFullHealthWithItsStatsAndStage) {
    SubTower* st = Build(TurretStats(100, 10, 2));
    ASSERT_NE(st, nullptr);
    st->SubTowerLevelUp();
    st->UpdateStats(LevelUps(), 1);
    // More than the 150 health it has after one level-up, so a single hit brings it down.
    st->Attacked(1000);
    ASSERT_TRUE(st->isDestroyed);
    ASSERT_FALSE(st->gameObject()->activeSelf());
    // Called directly, without a slot. The values that follow are those of level 1 (100 + 50
    // health, 10 + 5 attack), so a rebuild keeps what the level-ups gave.
    st->ResetData();
    EXPECT_FALSE(st->isDestroyed);
    EXPECT_TRUE(st->gameObject()->activeSelf());
    EXPECT_EQ(st->towerStats.MaxHealth, 150);
    EXPECT_EQ(st->towerStats.Health, 150);
    EXPECT_EQ(st->towerStats.Attack, 15);
    EXPECT_EQ(st->towerStats.BulletAmount, 2);
    EXPECT_EQ(st->currentSprite, 0);
    EXPECT_EQ(Animation(st), "upto2");
    // Rebuilt, it shoots from the first point whatever its stage.
    EXPECT_EQ(st->bulletSpawnTransform, st->bulletSpawnList[0]);
    // And it fights again: a walker entering is shot at.
    Walker(3);
    EXPECT_TRUE(Run(5, [&] { return !shots.empty(); }));
}

TEST_F(SubTowerTest, ItsSlotBuildsItGrowsItAndRebuildsItOneReloadAfterItFalls) {
    engine::GameObject* obj = engine::GameObject::Create("TurretSlot", tower->gameObject());
    // The object stays off until its skill is assigned, so the slot has its data when it first
    // becomes active.
    obj->SetActive(false);
    auto* slot = obj->AddComponent<SkillSlotSummon>();
    slot->assignSkillData = db().Get<SkillData>("test/turret_skill");
    obj->SetActive(true);
    RunFrames(2);
    ASSERT_EQ(slot->spawnedUnit.size(), 1u);
    ASSERT_TRUE(slot->spawnedUnit[0]);
    SubTower* st = slot->spawnedUnit[0]->GetComponent<SubTower>();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->slotSummon.Get(), slot);
    EXPECT_EQ(st->towerBullet.id, SHOT);
    EXPECT_EQ(st->towerStats.MaxHealth, 40);
    // One call on the slot brings both the new stage and the new stats: 40 + 50 health.
    slot->LevelUpSkill();
    EXPECT_EQ(st->currentSprite, 0);
    EXPECT_EQ(st->towerStats.MaxHealth, 90);
    EXPECT_EQ(st->towerStats.Attack, 5);
    st->Attacked(1000);
    ASSERT_TRUE(st->isDestroyed);
    // Told of the fall, the slot waits out its reload of 3 s, then rebuilds it.
    Run(2.5f);
    EXPECT_FALSE(st->gameObject()->activeSelf());
    // Still down after 2.5 s and up again before 3.5 s, which brackets the 3 s reload from both
    // sides.
    ASSERT_TRUE(Run(1, [&] { return st->gameObject()->activeSelf(); }));
    EXPECT_FALSE(st->isDestroyed);
    EXPECT_EQ(st->towerStats.Health, 90);
    EXPECT_EQ(st->currentSprite, 0);
}

TEST_F(SubTowerTest, ItsFirstHitLendsItAHealthBarThatMovesToTheAnchorOfEachStage) {
    engine::GameObject* barsObj = engine::GameObject::Create("PlayerHealthBars");
    barsObj->SetActive(false);
    auto* bars = barsObj->AddComponent<Quarlow::UI::PlayerHealthBarManager>();
    bars->healthBar = TemplateRef{"ui/health_bar"};
    barsObj->SetActive(true);
    RunFrames(1);
    SubTower* st = Build(TurretStats(100, 0));
    ASSERT_NE(st, nullptr);
    EXPECT_FALSE(st->towerHealthBar);
    st->Attacked(10);
    auto* bar = dynamic_cast<Quarlow::UI::CharacterHealthBar*>(st->towerHealthBar.Get());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsLentTo(st));
    // Compares the bar's place on the canvas with the anchor's world position converted to the
    // same canvas. A failed ASSERT_TRUE leaves just this lambda; the test goes on but counts as
    // failed.
    const auto expectAt = [&](std::size_t anchor) {
        const auto want = Quarlow::UI::WorldToCanvasPoint(
            st->healthBarPosTransform[anchor]->position(), bar->gameObject());
        ASSERT_TRUE(want.has_value());
        const engine::Vec2 got = Quarlow::UI::CanvasPointOf(bar->gameObject());
        EXPECT_NEAR(got.x, want->x, 0.01f) << "anchor " << anchor;
        EXPECT_NEAR(got.y, want->y, 0.01f) << "anchor " << anchor;
    };
    expectAt(0);
    // Stage 0 and 1 use their own anchors; later stages keep the last one.
    const SkillData skill = LevelUps();
    // Indexed by level - 1. Anchor 0 belongs to the time before any level-up and was checked
    // above.
    const std::size_t anchors[] = {1, 2, 2};
    for (int level = 1; level <= 3; ++level) {
        st->SubTowerLevelUp();
        st->UpdateStats(skill, level);
        expectAt(anchors[level - 1]);
    }
    // A later hit keeps the bar it already has instead of borrowing a second one.
    st->Attacked(1);
    EXPECT_EQ(st->towerHealthBar.Get(), bar);
    // Fallen, it lets go of the bar, which goes back to the pool.
    st->Attacked(1000);
    RunFrames(2);
    EXPECT_FALSE(st->towerHealthBar);
    EXPECT_FALSE(bar->IsShown());
}

struct RegenCase {
    float recover;
    int startMissing;
    // Health still missing after the first tick, the second and so on.
    std::vector<int> missingAfterTicks;
};

void PrintTo(const RegenCase& c, std::ostream* os) {
    *os << c.recover << " a tick from " << c.startMissing << " missing; missing after each tick:";
    for (int m : c.missingAfterTicks) *os << " " << m;
}

class SubTowerRegenTest : public SubTowerTest, public ::testing::WithParamInterface<RegenCase> {};

TEST_P(SubTowerRegenTest, RegeneratesTheCeilingOfItsRateEachTickUpToMaxHealth) {
    const RegenCase c = GetParam();
    Stats stats = TurretStats(100, 0);
    stats.AutoRecoverHealth = c.recover;
    SubTower* st = Build(stats);
    ASSERT_NE(st, nullptr);
    // Set directly rather than through Attacked, so the start is exact. Zeroing the timer next
    // starts the first tick from a known moment.
    st->towerStats.Health = 100 - c.startMissing;
    st->timer = 0;
    // The fixture's tick is 1 s; sample half-way between ticks.
    Run(0.5f);
    for (int missing : c.missingAfterTicks) {
        Run(1);
        EXPECT_EQ(st->towerStats.Health, 100 - missing);
    }
}

// A rate of 2.5 heals 3 a tick: 7 missing becomes 4, then 1, and the next tick stops at full
// health instead of going 2 past it. A rate of 0 heals nothing, and 50 with 1 missing is capped at
// once.
INSTANTIATE_TEST_SUITE_P(Rates, SubTowerRegenTest,
                         ::testing::Values(RegenCase{2.5f, 7, {4, 1, 0, 0}},
                                           RegenCase{0, 7, {7, 7}}, RegenCase{50, 1, {0, 0}}),
                         [](const ::testing::TestParamInfo<RegenCase>& info) {
                             // A rate such as 2.5 has a dot, which a test name may not contain, so
                             // it goes through a helper instead of std::to_string.
                             return case_names::Number(info.param.recover) + "ATickFrom" +
                                    std::to_string(info.param.startMissing) + "Missing";
                         });

}  // namespace
