/*
 * Drives bosses and their skills through real frames and checks what becomes of the tower, the
 * monsters and the skill slots. Each test describes its skills as small JSON fragments, which are
 * built into skill records, slot templates and a boss template and loaded over the fixture
 * directories. Start has to run before a boss or monster is created, because it loads that content
 * and finds the tower they are given as their target. The tests then step the world by frames or
 * seconds and read health, slot states and the boss's current skill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/Boss.h"
#include "battle/BossSkillSlot.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/Tomb.h"
#include "battle/Tower.h"
#include "engine/Figure.h"
#include "services/AudioManager.h"
#include "skills/BossChargeSkill.h"
#include "skills/SkillBag.h"
#include "skills/SkillSlot.h"
#include "support/FixtureFiles.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::EventLog;
using gameplay_fixture::GameplayFixture;

constexpr float GROUND_Y = -3;
constexpr float CHARGE_ANIMATION = 1.0f;

// One boss skill: its record's fields (JSON members without braces) and the slot kind.
struct TestSkill {
    std::string id;
    std::string kind;
    // Pasted between a comma and the closing braces of the record, so it must hold at least one
    // member and end without a comma.
    std::string fields;
    // Tags for the slot's collider; an empty list gives a slot without a collider.
    std::vector<std::string> interestTags;
};

// Writes a JSON array of strings: Tower and SubTower become ["Tower", "SubTower"], and an empty
// list becomes []. Names are not escaped, so they must not contain quotes or backslashes.
std::string Quoted(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out + "]";
}

// The fixture's scene with a real tower (fixtures/armed_tower), a walker with a body and range,
// and a boss of the given kind carrying the given skills (fixtures/boss_skills).
std::map<std::string, std::string> BossOverrides(const std::string& bossType,
                                                 const std::vector<TestSkill>& skills,
                                                 int towerAttack = 0) {
    std::map<std::string, std::string> files;
    nlohmann::json hero = fixture_files::Json("boss_skills/assets/test_hero.json");
    hero["data"]["HeroStats"]["Attack"] = towerAttack;
    files["assets/test_hero.json"] = hero.dump();
    std::vector<std::string> ids;
    std::string assets = "[";
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // The id ties the parts together: it names the skill record, the slot template's file, the
        // slot's skillData and the entry in the boss's skill list. Two skills with the same id
        // would share one template, the later one replacing the earlier.
        const TestSkill& s = skills[i];
        ids.push_back(s.id);
        assets += std::string(i ? "," : "") + R"({"type": "SkillData", "id": ")" + s.id +
                  R"(", "data": {"SkillId": )" + std::to_string(2000 + i) +
                  R"(, "IsBossSkill": true, "SkillBagSlot": ")" + s.id + "\", " + s.fields + "}}";
        std::string components;
        // The collider is written ahead of the slot component, which then refers to it as ".".
        // Both parts depend on the same test for tags, so a slot never names a collider that was
        // not written.
        if (!s.interestTags.empty())
            components = R"({"type": "BoxCollider", "size": [1, 10], "interestTags": )" +
                         Quoted(s.interestTags) + "}, ";
        components += R"({"type": ")" + s.kind + R"(", "skillData": ")" + s.id + "\"" +
                      (s.interestTags.empty() ? "" : R"(, "boxCollider": ".")") + "}";
        files["templates/" + s.id + ".json"] =
            R"({"name": "Slot", "components": [)" + components + "]}";
    }
    files["assets/test_boss_skills.json"] = assets + "]";
    nlohmann::json boss = fixture_files::Json("boss_skills/templates/test/boss.json");
    // The boss is found by its place in the template, so the fixture must keep it as the second
    // component.
    boss["components"][1]["type"] = bossType;
    boss["components"][1]["bossSkill"] = ids;
    files["templates/test/boss.json"] = boss.dump();
    return files;
}

// A charge whose attack is also its mark: tests read from the tower's loss of health which charge
// struck. The cooldown of 100 is far longer than any test here runs, so one slot charges once at
// most.
TestSkill Charge(const std::string& id, int attack, int range = 10) {
    return {
        id,
        "BossChargeSkill",
        R"("SkillType": "Active", "SkillCooldown": 100, "BossSkillTarget": "Both", "SkillRange": )" +
            std::to_string(range) + R"(, "SkillStats": {"Attack": )" + std::to_string(attack) + "}",
        {"Tower", "SubTower", "SummonUnit"}};
}

class BossSkillsTest : public GameplayFixture {
protected:
    // A failed assertion in here ends this function but not the test that called it.
    void Start(const std::string& bossType, const std::vector<TestSkill>& skills,
               int towerAttack = 0) {
        ASSERT_TRUE(
            LoadContent({FixtureDir(), FixtureDir("armed_tower"), FixtureDir("boss_skills")},
                        BossOverrides(bossType, skills, towerAttack)));
        StartMatch();
        tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
        RunFrames(2);  // the tower takes its hero's stats
    }

    Monster* SpawnMonster(const std::string& templ, const std::string& data, float x) {
        engine::GameObject* obj = db().Instantiate(templ, engine::Vec3{x, GROUND_Y, 0});
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* m = obj->GetComponent<Monster>();
        // The last argument is true for the boss template alone; other templates are set up as
        // common monsters.
        m->Initialization(db().Get<MonsterData>(data), tower, templ == "test/boss");
        return m;
    }

    Boss* SpawnBoss(float x) {
        // The cast is not checked at run time, so the type name given to Start must be Boss or a
        // kind derived from it.
        return static_cast<Boss*>(SpawnMonster("test/boss", "test/boss", x));
    }

    // Gives null while the boss has no slot at that index, which lets a polling test ask before
    // the skill list is filled.
    static BossSkillSlot* Slot(Boss* boss, std::size_t i) {
        return i < boss->skillList.size() ? boss->skillList[i].Get() : nullptr;
    }

    std::string CountedUses(const std::string& bossType, const std::string& cooldownType,
                            int towerAttack);

    Tower* tower = nullptr;
};

TEST_F(BossSkillsTest, RageBonusFollowsHealthLostUpToItsCap) {
    Start("Boss", {{"test/rage",
                    "BossAttackSpeedRageSkill",
                    R"("SkillType": "Passive", "IsRageTypeSkill": true, "RageCap": 50,
                       "SkillModifyStatsDatas": [{"ModifyStats": "AttackSpeed", "Amount": 0.5}])",
                    {}}});
    Boss* boss = SpawnBoss(-3);
    RunFrames(3);
    ASSERT_EQ(boss->skillList.size(), 1u);
    EXPECT_EQ(Slot(boss, 0)->currentSkillState, SkillStates::SkillUsing);
    // The rage runs beside the boss's turns: it neither stops the boss nor takes its turn.
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
    EXPECT_FALSE(boss->currentSkill);
    // Taken at full health with the rage already running. Each case is measured from this value
    // and not from the one before, so a bonus that piled up on the previous one would fail.
    const float base = boss->characterStats.AttackSpeed;
    struct Case {
        int damage;
        float bonus;
    };
    // Health 200: 20 %, 40 %, 50 % and 60 % lost.
    for (const Case& c : {Case{40, 10}, Case{40, 20}, Case{20, 20}, Case{20, 20}}) {
        boss->CharacterAttacked(c.damage);
        EXPECT_FLOAT_EQ(boss->characterStats.AttackSpeed, base + c.bonus)
            << "health " << boss->Health();
    }
}

TEST_F(BossSkillsTest, TwoReadySkillsTakeTurnsInTheOrderTheyAsked) {
    // Different attacks make the strikes tell apart: a loss of 7 is the first charge and a loss of
    // 11 the second. The tower's own attack stays at 0.
    Start("Boss", {Charge("test/charge_a", 7), Charge("test/charge_b", 11)});
    Boss* boss = SpawnBoss(-3);
    std::vector<int> strikes;
    std::size_t longestQueue = 0;
    int health = tower->towerStats.Health;
    RunUntil(
        [&] {
            longestQueue = std::max(longestQueue, boss->queueSkill.size());
            // Records the loss since the last look and then takes the new health as the starting
            // point, so the second strike counts as 11 and not as 18.
            if (tower->towerStats.Health != health) {
                strikes.push_back(health - tower->towerStats.Health);
                health = tower->towerStats.Health;
            }
            return strikes.size() >= 2;
        },
        4);
    EXPECT_EQ(strikes, (std::vector<int>{7, 11}));
    // The waiting slot asked every frame but holds one place.
    EXPECT_EQ(longestQueue, 1u);
    // A moment after the second strike for the boss to end its turn before its state is read.
    RunFor(0.2f);
    EXPECT_FALSE(boss->currentSkill);
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
    EXPECT_EQ(Slot(boss, 0)->currentSkillState, SkillStates::SkillReload);
    EXPECT_EQ(Slot(boss, 1)->currentSkillState, SkillStates::SkillReload);
}

TEST_F(BossSkillsTest, SummonPlacesItsMonstersAtTheBossOnTheGroundLine) {
    Start("Boss", {{"test/summon",
                    "BossAttackSummonSkill",
                    R"("SkillType": "Active", "SkillCooldown": 30, "BossSkillTarget": "Tower",
                       "SkillRange": 12,
                       "SummonUnits": [{"UnitObject": "test/walker"}, {"UnitObject": "test/walker"}])",
                    {"Tower", "SubTower", "SummonUnit"}}});
    // Standing above the ground line: the summons still land on it.
    engine::GameObject* obj = db().Instantiate("test/boss", engine::Vec3{-1, -2, 0});
    Boss* boss = obj->GetComponent<Boss>();
    boss->Initialization(db().Get<MonsterData>("test/boss"), tower, true);
    std::vector<Monster*> summoned;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Rebuilt on every look, and the wait ends on the first frame with a summon, before
            // the walkers have moved out of the 0.05 tolerance around the boss's x. Whatever
            // monster is not the boss counts as summoned, so the size check also fails if a wave
            // walker turns up.
            summoned.clear();
            for (Monster* m : world().FindObjectsOfType<Monster>())
                if (m != boss) summoned.push_back(m);
            return !summoned.empty();
        },
        2));
    ASSERT_EQ(summoned.size(), 2u);
    for (Monster* m : summoned) {
        EXPECT_NEAR(m->transform().position().x, -1, 0.05f);
        EXPECT_NEAR(m->transform().position().y, GROUND_Y, 1e-3f);
        EXPECT_FALSE(m->IsBoss());
        EXPECT_EQ(m->MoveTargetTower(), tower);
    }
    BossSkillSlot* slot = Slot(boss, 0);
    EXPECT_EQ(slot->currentSkillState, SkillStates::SkillReload);
    // Nearly the full 30 seconds must remain; the tolerance covers the frames since the summon.
    EXPECT_NEAR(slot->skillCooldown, 30, 0.1f);
    EXPECT_FALSE(boss->currentSkill);
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
}

// Monsters that appear outside the spawn groups come back from a pool once they have died: three
// summons of two, then three risings of a tomb, leave two monster objects in the scene.
TEST_F(BossSkillsTest, SummonedAndRaisedMonstersAreReusedOnceTheyHaveDied) {
    Start("Boss", {{"test/summon",
                    "BossAttackSummonSkill",
                    R"("SkillType": "Active", "SkillCooldown": 2, "BossSkillTarget": "Tower",
                       "SkillRange": 12,
                       "SummonUnits": [{"UnitObject": "test/walker"}, {"UnitObject": "test/walker"}])",
                    {"Tower", "SubTower", "SummonUnit"}}});
    // Only the summons and risings are on the field.
    Spawner()->gameObject()->SetActive(false);
    // Built by hand instead of loaded. The tomb keeps a pointer to it, so it is declared outside
    // the loop and outlives each tomb.
    SkillData rising;
    rising.SummonUnits = {SkillSummonUnit{{"test/walker"}, "", {}}};
    rising.SummonIteration = 1;
    rising.SkillStats.Duration = 3.5f;
    struct Case {
        const char* name;
        std::size_t perRound;
    };
    // The order matters: the boss's summons leave two dead walkers behind, and the tomb that
    // follows must reuse one instead of adding a third. The count per round also tells which
    // source to build.
    for (const Case& c : {Case{"boss summon", 2}, Case{"tomb", 1}}) {
        SCOPED_TRACE(c.name);
        const bool boss = c.perRound == 2;
        engine::GameObject* source = nullptr;
        if (boss) {
            source = db().Instantiate("test/boss", engine::Vec3{-1, GROUND_Y, 0});
            source->GetComponent<Boss>()->Initialization(db().Get<MonsterData>("test/boss"), tower,
                                                         true);
        } else {
            source = engine::GameObject::Create("Tomb");
            // Kept inactive until it has its position and skill data, so that the tomb finds both
            // in place when it becomes active.
            source->SetActive(false);
            source->transform().SetPosition({-1, GROUND_Y, 0});
            source->AddComponent<Tomb>()->skillData = &rising;
            source->SetActive(true);
        }
        // Leaves out bosses and monsters whose parent carries a SubSpawner, which belong to the
        // spawn groups. With inactive ones included it also counts the dead that wait to be
        // reused.
        auto others = [&](bool includeInactive) {
            std::vector<Monster*> out;
            for (Monster* m : world().FindObjectsOfType<Monster>(includeInactive)) {
                const engine::GameObject* parent = m->gameObject()->parent();
                if (!m->IsBoss() && !(parent && parent->GetComponent<SubSpawner>()))
                    out.push_back(m);
            }
            return out;
        };
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ASSERT_TRUE(RunUntil([&] { return others(false).size() == c.perRound; }, 3));
            for (Monster* m : others(false)) {
                // From the second round on this also shows that a reused monster returns with full
                // health and not with what it had when it died.
                EXPECT_EQ(m->Health(), m->MaxHealth());
                EXPECT_NEAR(m->transform().position().x, -1, 0.05f);
                EXPECT_EQ(m->MoveTargetTower(), tower);
                Kill(m);
            }
            // Waits until the dead have left the field, so that the next round counts new arrivals
            // only.
            ASSERT_TRUE(RunUntil([&] { return others(false).empty(); }, 2));
        }
        // The tomb raises the summons' kind and takes them from the same pool.
        EXPECT_EQ(others(true).size(), 2u);
        if (source) engine::Destroy(source);
        RunFrames(1);
    }
}

TEST_F(BossSkillsTest, ChargeShakesTheTowerAndStrikesAtTheAnimationsEnd) {
    Start("Boss", {Charge("test/charge", 30)});
    Boss* boss = SpawnBoss(-3);
    ASSERT_TRUE(
        RunUntil([&] { return boss->currentState == CharacterAnimationState::UseSkill; }, 1));
    engine::Transform& building = tower->skeleton->transform();
    const float restX = building.localPosition().x;
    const int health = tower->towerStats.Health;
    // The checks stand at 0.4, 0.65, 0.9 and 1.1 seconds into the charge: the tower at rest,
    // shaking, not yet struck, and struck. The animation's end at 1.0 lies between the last two,
    // with 0.1 to spare on either side.
    RunFor(0.4f);
    EXPECT_FLOAT_EQ(building.localPosition().x, restX);
    RunFor(0.25f);
    EXPECT_NE(building.localPosition().x, restX) << "the tower shakes half a second in";
    RunFor(CHARGE_ANIMATION - 0.75f);
    EXPECT_EQ(tower->towerStats.Health, health) << "no strike before the animation ends";
    EXPECT_EQ(boss->currentState, CharacterAnimationState::UseSkill);
    RunFor(0.2f);
    EXPECT_EQ(tower->towerStats.Health, health - 30);
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
    EXPECT_EQ(Slot(boss, 0)->currentSkillState, SkillStates::SkillReload);
}

TEST_F(BossSkillsTest, ChargeWhoseTargetLeftReleasesTheBoss) {
    Start("Boss", {Charge("test/charge", 30)});
    Boss* boss = SpawnBoss(-3);
    ASSERT_TRUE(
        RunUntil([&] { return boss->currentState == CharacterAnimationState::UseSkill; }, 1));
    const int health = tower->towerStats.Health;
    // The tower leaves the reach mid-charge.
    engine::GameObject* reach = Slot(boss, 0)->gameObject();
    // Moves the slot's object, and with it the collider that finds targets, instead of the tower.
    // The charge is then left without a target when its animation ends, and it still has to give
    // the boss back its turn.
    reach->transform().SetPosition({20, GROUND_Y, 0});
    RunFor(CHARGE_ANIMATION + 0.3f);
    EXPECT_EQ(tower->towerStats.Health, health);
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
    EXPECT_FALSE(boss->currentSkill);
    EXPECT_TRUE(Slot(boss, 0)->skillTargetData.empty());
}

TEST_F(BossSkillsTest, StunFreezesTheTowersShootingAndLengthensItsSlotsReloads) {
    // The tower's attack of 1 makes its arrows show up as loss events on the boss, which is how
    // the test sees it shooting.
    Start("Boss",
          {{"test/stun",
            "BossStunSkill",
            R"("SkillType": "Active", "SkillCooldown": 100, "SkillRange": 16, "StunDuration": 2)",
            {"Tower", "SubTower"}}},
          1);
    EventLog<BossLossHPEvent> hits;
    Boss* boss = SpawnBoss(-3);
    // Let the tower find the boss and start shooting before the stun.
    boss->SetEnabled(false);
    ASSERT_TRUE(RunUntil([&] { return hits.size() >= 2; }, 4));
    SkillSlot* towerSlot = tower->skillBag->AddNewSkill(db().Get<SkillData>("test/tower_skill"));
    ASSERT_NE(towerSlot, nullptr);
    RunFrames(1);
    // Put into reload by hand with 5 seconds left. A stun of 2 makes that 7, and the few frames
    // since take off far less than one second, so more than 6 must remain.
    towerSlot->currentSkillState = SkillStates::SkillReload;
    towerSlot->cooldownTimer = 5;
    boss->SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return tower->stunDuration > 0; }, 1));
    EXPECT_FLOAT_EQ(tower->stunDuration, 2);
    RunFrames(1);
    EXPECT_GT(towerSlot->cooldownTimer, 6) << "the stun adds to the reload left";
    RunFor(0.5f);  // arrows in flight land
    const std::size_t before = hits.size();
    // Together with the wait before it this reaches 1.8 seconds, still within the stun of 2. The
    // next wait ends about 1.3 seconds after the stun, which leaves time for new shots to land.
    RunFor(1.3f);
    EXPECT_EQ(hits.size(), before) << "no shot while stunned";
    RunFor(1.5f);
    EXPECT_GT(hits.size(), before) << "shooting resumes after the stun";
    EXPECT_EQ(Slot(boss, 0)->currentSkillState, SkillStates::SkillReload);
}

TEST_F(BossSkillsTest, HealMendsTheMonstersInReachOnlyAndIsHeard) {
    engine::GameObject* holder = engine::GameObject::Create("Audio");
    // Inactive while its list is filled, so the manager already has the clip when it becomes
    // active.
    holder->SetActive(false);
    auto* audio = holder->AddComponent<AudioManager>();
    audio->audioDatas = {{"boss2_skill", {"boss2_skill", "", 2}}};
    holder->SetActive(true);
    Start("Boss", {{"test/heal",
                    "BossHealingSkill",
                    R"("SkillType": "Passive", "SkillCooldown": 100, "SkillRange": 4,
                       "SkillModifyStatsDatas": [{"ModifyStats": "Health", "Amount": 5}])",
                    {"Monster"}}});
    // From the boss at -3 this walker is 1 away and the other 7, on either side of the range of 4.
    Monster* near = SpawnMonster("test/walker", "monsters/walker", -2);
    Monster* far = SpawnMonster("test/walker", "monsters/walker", 4);
    Boss* boss = SpawnBoss(-3);
    // Everyone is hurt first, so that there is health to mend. The near walker goes from 20 to 10
    // and back to 15, the far one stays at 10, and the boss, a monster within its own reach, gains
    // 5 as well.
    for (Monster* m : {near, far, static_cast<Monster*>(boss)}) m->CharacterAttacked(10);
    const int bossHealth = boss->Health();
    RunFor(0.3f);
    EXPECT_EQ(near->Health(), 15);
    EXPECT_EQ(far->Health(), 10);
    EXPECT_EQ(boss->Health(), bossHealth + 5);
    EXPECT_EQ(Slot(boss, 0)->currentSkillState, SkillStates::SkillReload);
    EXPECT_NE(boss->currentState, CharacterAnimationState::UseSkill);
    const auto& sources = audio->skillAudioSources;
    EXPECT_TRUE(std::any_of(sources.begin(), sources.end(), [](const auto& ref) {
        return ref && ref->clip.Name == "boss2_skill";
    }));
}

TEST_F(BossSkillsTest, LifeStealHealsTheBossByAPartOfItsAttack) {
    Start("Boss", {{"test/steal",
                    "BossLifeStealSkill",
                    R"("SkillType": "Passive", "SkillCooldown": 100,
                       "SkillModifyStatsDatas": [{"ModifyStats": "Health", "Amount": 50,
                                                  "IsPercent": true}])",
                    {}}});
    Monster* near = SpawnMonster("test/walker", "monsters/walker", -2);
    Boss* boss = SpawnBoss(-3);
    // Takes the boss from 200 to 150. Its attack is 10 and the skill gives 50 % of that, so it
    // must end at 155.
    boss->CharacterAttacked(50);
    near->CharacterAttacked(10);
    const int towerHealth = tower->towerStats.Health;
    RunFor(0.3f);
    EXPECT_EQ(boss->Health(), 150 + 5) << "half of attack 10";
    // The healing is the boss's alone: the hurt walker beside it gains nothing, and the tower
    // loses nothing.
    EXPECT_EQ(near->Health(), 10);
    EXPECT_EQ(tower->towerStats.Health, towerHealth);
    EXPECT_FALSE(boss->currentSkill);
}

// Runs a boss whose life steal reloads by a count of 3 (its attacks or its hits) and returns what
// happened in order: 'C' for one counted attack or hit, 'U' for one use of the skill.
std::string BossSkillsTest::CountedUses(const std::string& bossType,
                                        const std::string& cooldownType, int towerAttack) {
    Start(bossType,
          {{"test/steal",
            "BossLifeStealSkill",
            R"("SkillType": "Passive", "SkillCooldownType": ")" + cooldownType +
                R"(", "SkillCooldown": 3,
               "SkillModifyStatsDatas": [{"ModifyStats": "Health", "Amount": 50}])",
            {}}},
          towerAttack);
    // Beside the tower, so that it attacks.
    Boss* boss = SpawnBoss(-5.2f);
    // Leaves 50 of 200 health, room for three uses of 50 each, since a use at full health could
    // not be seen. The log of hits is created afterwards, so this blow is not in it.
    boss->CharacterAttacked(150);
    EventLog<BossLossHPEvent> hits;
    std::string events;
    int bossHealth = boss->Health();
    int towerHealth = tower->towerStats.Health;
    std::size_t seenHits = 0;
    RunUntil(
        [&] {
            // Hits are read from the event log, one mark for each new entry. Attacks are read from
            // the tower's health, one mark for each 10 lost, so two attacks between looks still
            // give two marks.
            if (cooldownType == "Hit") {
                for (; seenHits < hits.size(); ++seenHits) events += 'C';
            } else {
                for (; towerHealth > tower->towerStats.Health; towerHealth -= 10) events += 'C';
            }
            // A use heals 50; an arrow takes 1 away.
            if (boss->Health() >= bossHealth + 40) events += 'U';
            bossHealth = boss->Health();
            return std::count(events.begin(), events.end(), 'U') >= 3;
        },
        20);
    return events;
}

// Cuts off what comes before the first use, where the count did not start from a use: "CUCCCUCCCU"
// gives "UCCCUCCCU". With fewer than three uses it returns a message holding the whole record, so
// the failed comparison shows what happened.
std::string BetweenFirstAndThirdUse(const std::string& events) {
    const auto first = events.find('U');
    const auto second = first == std::string::npos ? first : events.find('U', first + 1);
    const auto third = second == std::string::npos ? second : events.find('U', second + 1);
    if (third == std::string::npos) return "fewer than three uses: " + events;
    return events.substr(first, third - first + 1);
}

TEST_F(BossSkillsTest, BasicAttackSkillComesBackAfterItsCountOfAttacks) {
    // This boss kind reports its attacks to its skills.
    EXPECT_EQ(BetweenFirstAndThirdUse(CountedUses("MiniBossTwo", "BasicAttack", 0)), "UCCCUCCCU");
}

TEST_F(BossSkillsTest, HitSkillComesBackAfterItsCountOfHits) {
    // Every boss reports the hits it takes.
    EXPECT_EQ(BetweenFirstAndThirdUse(CountedUses("Boss", "Hit", 1)), "UCCCUCCCU");
}

// A boss struck down while one of its skills is ready: the skill does not act on the dying boss,
// which stays dying until its death animation ends and is reported killed once.
struct DyingBossCase {
    std::string name;
    TestSkill skill;
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const DyingBossCase& c, std::ostream* os) {
    *os << c.name;
}

class DyingBossTest : public BossSkillsTest, public ::testing::WithParamInterface<DyingBossCase> {};

TEST_P(DyingBossTest, ADyingBossStaysDyingAndIsKilledOnce) {
    Start("Boss", {GetParam().skill});
    EventLog<MonsterKilledEvent> kills;
    EventLog<BossKilledEvent> bossKills;
    Boss* boss = SpawnBoss(-3);
    BossSkillSlot* slot = nullptr;
    // Struck down when its skill has its turn and is used on the next frame.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Fetched anew on each look, because the slot may not be in the list during the first
            // frames.
            slot = Slot(boss, 0);
            return slot && slot->currentSkillState == SkillStates::SkillSpawn;
        },
        2));
    const int towerHealth = tower->towerStats.Health;
    Kill(boss);
    ASSERT_EQ(boss->currentState, CharacterAnimationState::Die);
    std::vector<CharacterAnimationState> states;
    RunUntil(
        [&] {
            // Collects the state for each frame the boss is still on the field, so that a single
            // frame in another state is caught even if the boss goes back to dying.
            if (boss->gameObject()->activeSelf()) states.push_back(boss->currentState);
            return !boss->gameObject()->activeSelf();
        },
        3);
    EXPECT_FALSE(boss->gameObject()->activeSelf()) << "the death animation ends";
    EXPECT_EQ(std::count(states.begin(), states.end(), CharacterAnimationState::Die),
              static_cast<std::ptrdiff_t>(states.size()))
        << "the boss left its dying state";
    // Counts the boss's own deaths, since the fixture's walkers report theirs through the same
    // event.
    const auto bossDeaths = std::count_if(kills.events.begin(), kills.events.end(),
                                          [&](const auto& e) { return e.killedCharacter == boss; });
    EXPECT_EQ(bossDeaths, 1);
    EXPECT_EQ(bossKills.size(), 1u);
    EXPECT_EQ(tower->towerStats.Health, towerHealth) << "no strike from a dead boss";
    EXPECT_NE(slot->currentSkillState, SkillStates::SkillUsing);
}

// The function at the end turns each case's name into part of the test's name, so names must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Skills, DyingBossTest,
    ::testing::Values(
        DyingBossCase{"Charge", Charge("test/charge", 30)},
        // Its animation played over the death animation would keep the death from ever ending.
        DyingBossCase{"Heal",
                      {"test/heal",
                       "BossHealingSkill",
                       R"("SkillType": "Passive", "SkillCooldown": 0, "SkillRange": 4,
                          "SkillModifyStatsDatas": [{"ModifyStats": "Health", "Amount": 5}])",
                       {"Monster"}}},
        // No reload: ready again every frame of the death.
        DyingBossCase{"LifeSteal",
                      {"test/steal",
                       "BossLifeStealSkill",
                       R"("SkillType": "Passive", "SkillCooldown": 0,
                          "SkillModifyStatsDatas": [{"ModifyStats": "Health", "Amount": 1}])",
                       {}}}),
    [](const ::testing::TestParamInfo<DyingBossCase>& info) { return info.param.name; });

}  // namespace
