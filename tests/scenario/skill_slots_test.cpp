/*
 * Plays skill slots on a tower in a running match and checks when they reload, whom they hit, how
 * they level up and what their shots create. SetUp loads the content, switches the monster spawner
 * off and finds the tower. A test then takes a slot with Take, places targets with Spawn and lets
 * frames run, reading damage totals or the hit times that HitTimes collects. Times are game
 * seconds from MatchTime, compared within FRAME_SLACK because slots act on whole frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "engine/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "match/MonsterSpawner.h"
#include "skills/Blackhole.h"
#include "skills/FireboltSkill.h"
#include "skills/SkillBag.h"
#include "skills/SkillSlot.h"
#include "skills/ThunderCloud.h"
#include "support/CaseNames.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::GameplayFixture;

// Spawn places monsters at this height, and the black hole test measures from it.
constexpr float GROUND_Y = -3;
// A slot sees its reload run out, then waits one frame for its choice and one for its shot.
constexpr float FRAME_SLACK = 0.1f;

// A path that cannot be opened gives an empty string and no error here, so a wrong path has to be
// noticed by whatever uses the text.
std::string ReadShipped(const std::string& path) {
    std::ifstream in(std::string(BRINDLE_DATA_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture's scene with a real tower that does not shoot, a dummy monster that stands still
// and takes every hit, and slot skills of each kind (all in fixtures/skill_slots), with a squad
// of the shipped fighters that reloads in 4 s.
std::map<std::string, std::string> SlotOverrides() {
    std::map<std::string, std::string> files;
    files["templates/skills/units/footman.json"] =
        ReadShipped("templates/skills/units/footman.json");
    return files;
}

// The assertions in SetUp are fatal, so googletest skips the test body when one fails; tests can
// use the tower and its bag without checking them again.
class SkillSlotsTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(LoadContent({FixtureDir(), FixtureDir("skill_slots")}, SlotOverrides()));
        StartMatch();
        // Only the monsters a test places are on the field.
        ASSERT_NE(Spawner(), nullptr);
        Spawner()->gameObject()->SetActive(false);
        tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
        ASSERT_NE(tower->skillBag, nullptr);
        RunFrames(2);
    }

    // Gives the tower the named skill and returns the newest slot in its bag. It relies on a new
    // slot being put at the back of the list, and returns null if the bag is still empty after one
    // frame, so callers assert on the result.
    SkillSlot* Take(const std::string& skill) {
        const SkillData* data = db().Get<SkillData>(skill);
        EXPECT_NE(data, nullptr) << skill;
        tower->AddLinkedTower(data);
        RunFrames(1);  // the slot's first frame
        EXPECT_FALSE(static_cast<SkillBag*>(tower->skillBag)->skills.empty());
        return static_cast<SkillBag*>(tower->skillBag)->skills.empty()
                   ? nullptr
                   : static_cast<SkillBag*>(tower->skillBag)->skills.back().Get();
    }

    // Puts a dummy on the ground at the given x and hands it its data record and the tower.
    // Returns null, with a failure recorded, if the template gives no object.
    Monster* Spawn(float x) {
        engine::GameObject* obj = db().Instantiate("test/dummy", engine::Vec3{x, GROUND_Y, 0});
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* m = obj->GetComponent<Monster>();
        m->Initialization(db().Get<MonsterData>("test/dummy"), tower, false);
        return m;
    }

    // Game times at which `m` was hit, over `seconds`; `at` runs once at each given time.
    std::vector<double> HitTimes(Monster* m, float seconds,
                                 const std::map<double, std::function<void()>>& at = {}) {
        std::vector<double> hits;
        // Starts from the damage already taken, so hits from before the call are not listed.
        int seen = m->totalDamReceived;
        const double start = MatchTime();
        auto next = at.begin();
        RunUntil(
            [&] {
                // Compares totals at each check, so several hits between two checks make one
                // entry.
                if (m->totalDamReceived != seen) {
                    seen = m->totalDamReceived;
                    hits.push_back(MatchTime());
                }
                // The times in the map count from the first hit, not from the call, so nothing
                // runs before a hit lands. The map is sorted by time, which lets a single iterator
                // walk it; one check runs at most one action.
                if (next != at.end() && !hits.empty() &&
                    MatchTime() - hits.front() >= next->first) {
                    next->second();
                    ++next;
                }
                return MatchTime() - start >= seconds;
            },
            seconds + 1);
        return hits;
    }

    Tower* tower = nullptr;
};

// The amount is read by the flag: 20 with percent takes 2 s off a 10 s reload, while 3 without it
// takes 3 s off.
struct ReloadCase {
    float amount;
    bool percent;
    float reload;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReloadCase.
void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.amount << (c.percent ? " % off" : " s off") << ": reloads in " << c.reload << " s";
}

class SkillSlotReloadTest : public SkillSlotsTest,
                            public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(SkillSlotReloadTest, ReloadHonoursTheTowersCooldownReduction) {
    const ReloadCase c = GetParam();
    SkillSlot* slot = Take("test/bolt_10");
    ASSERT_NE(slot, nullptr);
    tower->skillBag->ReduceAllSkillCooldown(c.amount, c.percent);
    Monster* m = Spawn(0);
    // Two reloads and a second more leave room for the second shot: with 8 s the window is 17 s
    // and shots fall near 0, 8 and 16.
    const auto hits = HitTimes(m, 2 * c.reload + 1);
    ASSERT_GE(hits.size(), 2u);
    // No reload before the first shot.
    EXPECT_LT(hits[0], 1);
    EXPECT_NEAR(hits[1] - hits[0], c.reload, FRAME_SLACK);
    // Each bolt does 5 damage, so the total also shows that no hit was missed or merged.
    EXPECT_EQ(m->totalDamReceived, 5 * static_cast<int>(hits.size()));
}

// A 10 s reload: as it stands, with 20 % off, with 3 s off.
INSTANTIATE_TEST_SUITE_P(Reductions, SkillSlotReloadTest,
                         ::testing::Values(ReloadCase{0, false, 10}, ReloadCase{20, true, 8},
                                           ReloadCase{3, false, 7}),
                         [](const ::testing::TestParamInfo<ReloadCase>& info) {
                             // Test names allow no % sign or space and must differ, hence the
                             // words.
                             return case_names::Number(info.param.amount) +
                                    (info.param.percent ? "PercentOff" : "SecondsOff");
                         });

// Two 10 % cooldown picks: a slot that was there before them and one taken after them both
// reload in 8 s of the 10.
TEST_F(SkillSlotsTest, CooldownPicksAddUpAlikeForOldAndNewSlots) {
    for (const bool takenBefore : {true, false}) {
        SCOPED_TRACE(takenBefore ? "slot taken before the picks" : "slot taken after the picks");
        SkillSlot* slot = takenBefore ? Take("test/bolt_10") : nullptr;
        // The picks add up: 10 + 10 is 20 % off, or 8 s. Compounding them would give 8.1 s.
        tower->ModifyStats(CharacterStats::Cooldown, 10, true);
        tower->ModifyStats(CharacterStats::Cooldown, 10, true);
        if (!takenBefore) slot = Take("test/bolt_10");
        ASSERT_NE(slot, nullptr);
        Monster* m = Spawn(0);
        const auto hits = HitTimes(m, 17);
        ASSERT_GE(hits.size(), 2u);
        EXPECT_NEAR(hits[1] - hits[0], 8, FRAME_SLACK);
        // Puts the tower back to plain for the next pass. With the reduction left in place the
        // second pass would reach 40 %, a 6 s reload.
        engine::Destroy(m->gameObject());
        engine::Destroy(slot->gameObject());
        tower->towerStats.CooldownReduction = 0;
        RunFrames(1);
    }
}

TEST_F(SkillSlotsTest, AStunLengthensOnlyTheReloadItArrivesIn) {
    SkillSlot* slot = Take("test/bolt_8");
    ASSERT_NE(slot, nullptr);
    // While the slot waits for a target a stun changes nothing.
    tower->skillBag->TowerStunned(5);
    Monster* m = Spawn(0);
    auto stun = [this] { tower->skillBag->TowerStunned(2); };
    // Both times fall within the first reload, so the shots come near 0, 10 and 18 s, well inside
    // the 30 s window.
    const auto hits = HitTimes(m, 30, {{1.0, stun}, {3.0, stun}});
    ASSERT_GE(hits.size(), 3u);
    EXPECT_LT(hits[0], 1);
    // 8 s, plus the first 2 s stun; the second, in the same reload, is ignored.
    EXPECT_NEAR(hits[1] - hits[0], 10, FRAME_SLACK);
    // The shot cleared the mark: the next reload is plain again.
    EXPECT_NEAR(hits[2] - hits[1], 8, FRAME_SLACK);
}

TEST_F(SkillSlotsTest, FiresAtTheClosestMonsterOnly) {
    ASSERT_NE(Take("test/bolt_10"), nullptr);
    // The farther monster is placed first, so picking the first one spawned would fail the test.
    Monster* far = Spawn(4);
    Monster* near = Spawn(-2);
    // One second is far less than the 10 s reload, so a single shot of 5 is all that can land.
    RunFor(1);
    EXPECT_EQ(near->totalDamReceived, 5);
    EXPECT_EQ(far->totalDamReceived, 0);
}

TEST_F(SkillSlotsTest, LevelUpsAddTheirStatsUntilTheListRunsOut) {
    SkillSlot* slot = Take("test/bolt_10");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->skillRange, nullptr);
    EXPECT_FLOAT_EQ(slot->skillRange->size.y, 20);
    // Three entries: levels 1 to 3, then nothing changes.
    for (int expectedLevel : {2, 3, 3}) {
        slot->LevelUpSkill();
        EXPECT_EQ(slot->currentLevel, expectedLevel);
    }
    // The slot levels its own copy of the skill data: attack rises from 5 to 7 while the range
    // height drops from 20 to 10.
    EXPECT_EQ(slot->skillData.SkillStats.Attack, 7);
    EXPECT_FLOAT_EQ(slot->skillRange->size.y, 10);
    // The catalogue record is untouched.
    EXPECT_EQ(db().Get<SkillData>("test/bolt_10")->SkillStats.Attack, 5);
    Monster* m = Spawn(0);
    RunFor(1);
    EXPECT_EQ(m->totalDamReceived, 7);
}

class SkillSlotHiddenFormTest : public SkillSlotsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SkillSlotHiddenFormTest, OnlyALevelSixSlotGivesItsBulletsTheHiddenForm) {
    const int levelUps = GetParam();
    // A slot starts at level 1, so four level-ups give 5 and the normal form, five give 6 and the
    // hidden one.
    const bool hidden = 1 + levelUps > 5;
    SkillSlot* slot = Take("test/bolt_8");
    ASSERT_NE(slot, nullptr);
    for (int i = 0; i < levelUps; ++i) slot->LevelUpSkill();
    EXPECT_EQ(slot->currentLevel, 1 + levelUps);
    Spawn(0);
    FireboltSkill* bolt = nullptr;
    // Stops at the first check that finds a bolt, so its effects are read while it is still in the
    // world.
    RunUntil([&] { return (bolt = world().FindObjectOfType<FireboltSkill>()) != nullptr; }, 1);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->hiddenLvVFX->activeSelf(), hidden);
    EXPECT_EQ(bolt->normalVFX->activeSelf(), !hidden);
}

INSTANTIATE_TEST_SUITE_P(Levels, SkillSlotHiddenFormTest, ::testing::Values(4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "LevelUps";
                         });

TEST_F(SkillSlotsTest, ABlackHoleOpensTwoUnitsAboveItsTarget) {
    ASSERT_NE(Take("test/hole"), nullptr);
    Monster* m = Spawn(2);
    Blackhole* hole = nullptr;
    RunUntil([&] { return (hole = world().FindObjectOfType<Blackhole>()) != nullptr; }, 1);
    ASSERT_NE(hole, nullptr);
    const engine::Vec3 at = hole->transform().position();
    EXPECT_NEAR(at.x, m->transform().position().x, 1e-4);
    // With the ground at -3 the hole opens at -1.
    EXPECT_NEAR(at.y, GROUND_Y + 2, 1e-4);
}

TEST_F(SkillSlotsTest, ThunderCloudsHangOnTheTargetAndGrowWithTheSlot) {
    SkillSlot* slot = Take("test/cloud");
    ASSERT_NE(slot, nullptr);
    slot->LevelUpSkill();
    EXPECT_EQ(slot->currentLevel, 2);
    Monster* m = Spawn(0);
    // Long enough for the slot to choose a target and act, and for the first strikes to land.
    RunFor(0.2f);
    std::vector<ThunderCloud*> clouds;
    for (ThunderCloud* c : world().FindObjectsOfType<ThunderCloud>()) clouds.push_back(c);
    ASSERT_EQ(clouds.size(), 2u);
    for (ThunderCloud* c : clouds) {
        EXPECT_EQ(c->gameObject()->parent(), m->gameObject());
        EXPECT_EQ(c->stats.Attack, 5);
    }
    // Both clouds strike at once with the levelled-up damage.
    EXPECT_EQ(m->totalDamReceived, 10);
}

TEST_F(SkillSlotsTest, ASquadAppearsOneUnitASecondAndAFallenUnitReturnsAfterTheReload) {
    SkillSlot* slot = Take("test/squad");
    ASSERT_NE(slot, nullptr);
    tower->skillBag->ReduceAllSkillCooldown(25, true);  // a 3 s reload
    // Fetches the units anew at each call and leaves out inactive ones, so a fallen unit drops out
    // of the count.
    auto active = [this] {
        std::vector<SummonUnit*> units;
        for (SummonUnit* u : world().FindObjectsOfType<SummonUnit>()) units.push_back(u);
        return units;
    };
    std::vector<double> appeared;
    const double taken = MatchTime();
    RunUntil(
        [&] {
            while (appeared.size() < active().size()) appeared.push_back(MatchTime() - taken);
            // Half a second past the third unit, which is due at 2 s after those at 0 and 1.
            return MatchTime() - taken > 2.5;
        },
        3);
    ASSERT_EQ(appeared.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(appeared[i], static_cast<double>(i), FRAME_SLACK) << "unit " << i;
    SummonUnit* fallen = active().front();
    fallen->CharacterAttacked(1000);
    RunFor(0.2f);
    EXPECT_FALSE(fallen->gameObject()->activeSelf());
    EXPECT_EQ(active().size(), 2u);
    // 0.2 + 2.6 is 2.8 s since the fall, just short of the 3 s reload; the 0.4 s below takes it to
    // 3.2.
    RunFor(2.6f);
    EXPECT_FALSE(fallen->gameObject()->activeSelf()) << "back before the reload ran out";
    RunFor(0.4f);
    ASSERT_TRUE(fallen->gameObject()->activeSelf());
    // The same object comes back, with its health restored after the 1000 damage.
    EXPECT_EQ(fallen->Health(), 50);
    EXPECT_EQ(active().size(), 3u);
}

}  // namespace
