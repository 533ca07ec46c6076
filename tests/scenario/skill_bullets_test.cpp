/*
 * Fires the skill bullets (bolts, meteors, a shower, rockets, a laser) at motionless monsters in a
 * running match, and checks health, attached effects, flight paths and when each bullet is gone.
 * The fixture starts a match on the shipped templates and clears the damage ledger. A test then
 * places monsters with Spawn or Walker, launches with Fire and moves time on with RunFor,
 * RunFrames or RunUntil. Skills are built in code by Skill and WithEffect, so a test states its
 * own numbers. The ledger is static state keyed by skill id, and its totals grow until Reset is
 * called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/DamageLedger.h"
#include "core/IngameGlobalData.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "skills/MeteorSkill.h"
#include "skills/MeteorSkillBullet.h"
#include "skills/MissileBullet.h"
#include "skills/SkillBullet.h"
#include "skills/SkillBulletsContent.h"
#include "skills/SkillEffect.h"
#include "skills/SkillLazerBullet.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::GameplayFixture;

// Ground monsters stand at this height and meteors aim at it. The shower test compares landing
// points with it by ==, so it must reach them unrounded.
constexpr float GROUND_Y = -3;
// The ids are the ledger's keys. They must differ from each other and from other damage sources,
// or the totals read back by skill would mix.
constexpr int BOLT_SKILL = 401;
constexpr int BURN_SKILL = 402;
constexpr int METEOR_SKILL = 403;
constexpr int LASER_SKILL = 404;
constexpr int ROCKET_SKILL = 405;
// Well above the largest loss in these tests (70, from a meteor), so a walker or flyer survives
// and its missing health is exactly the damage done.
constexpr int START_HEALTH = 1000;

// A file that cannot be opened gives an empty string and no error here.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped bullet and effect templates; nothing spawns while the tests run (quiet_level) and
// the tower's shots do no harm (skill_bullets).
std::map<std::string, std::string> BulletOverrides() {
    std::map<std::string, std::string> files;
    for (const char* t :
         {"bullets/firebolt", "bullets/icebolt", "bullets/meteor_shower", "bullets/meteor",
          "bullets/laser", "bullets/rocket", "effects/ice_slow", "effects/burn"}) {
        // The same relative path is the key of the override and the file's place under the data
        // directory, so a template moved in the content must be moved here too.
        const std::string path = std::string("templates/skills/") + t + ".json";
        files[path] = ReadFile(std::string(BRINDLE_DATA_DIR) + "/" + path);
    }
    // Standing still: only the skills act on them.
    auto monster = [](const std::string& id, int monsterId, const std::string& altitude,
                      const std::string& templ, int health) {
        // The JSON is joined from raw pieces without escaping, so the arguments must hold no
        // quotes or backslashes. Health equals MaxHealth, so a monster starts full. With MoveSpeed
        // 0 a slow cannot show in the walking, which is why the tests read the modifier fields
        // instead.
        return R"({"type": "MonsterData", "id": ")" + id + R"(", "data": {"MonsterId": )" +
               std::to_string(monsterId) + R"(, "MonsterAltitude": ")" + altitude +
               R"(", "MonsterObject": ")" + templ + R"(", "MonsterStats": {"MaxHealth": )" +
               std::to_string(health) + R"(, "Health": )" + std::to_string(health) +
               R"(, "Attack": 1, "AttackRange": 0.6, "MoveSpeed": 0}}})";
    };
    // One file with an array of three assets. The weak one shares the walker's template and has 30
    // health, few enough for the burn test to kill it.
    files["assets/bullet_monsters.json"] =
        "[" + monster("test/walker", 601, "Ground", "monsters/walker", START_HEALTH) + "," +
        monster("test/flyer", 602, "Fly", "monsters/flyer", START_HEALTH) + "," +
        monster("test/weak", 603, "Ground", "monsters/walker", 30) + "]";
    return files;
}

// A bullet skill as the catalogue would author it.
SkillData Skill(int id, int attack, float speed, bool aoe = false, float radius = 0) {
    // Fields not set here keep the defaults of SkillData, among them the effect fields that
    // WithEffect fills in.
    SkillData s;
    s.SkillId = id;
    s.IsAoe = aoe;
    s.SkillStats.Attack = attack;
    s.SkillStats.MoveSpeed = speed;
    s.SkillStats.AOERadius = radius;
    return s;
}

// Changes its own copy of the skill, so it can wrap a call of Skill directly. A negative amount
// takes away from the stat: -50 with `percent` is a share, -0.3 without it is a flat change. The
// duration is in seconds.
SkillData WithEffect(SkillData s, const std::string& templ, CharacterStats stat, float amount,
                     bool percent, int duration, bool tick) {
    s.UsingEffect = true;
    s.EffectObject = {templ};
    s.EffectModifiedStat = stat;
    s.EffectModifyAmount = amount;
    s.EffectModifyPercent = percent;
    s.EffectDuration = duration;
    s.EffectTick = tick;
    return s;
}

// Effects hang in the object tree under their monster, so one search from its object finds them.
// An empty list is how the tests see that an effect has ended.
std::vector<SkillEffect*> EffectsOn(const Monster* m) {
    return m->gameObject()->GetComponentsInChildren<SkillEffect>(true);
}

class SkillBulletsTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // Comes before LoadContent, whose templates carry the bullet components that Fire looks
        // up.
        RegisterSkillBulletsContent();
        ASSERT_TRUE(
            LoadContent({FixtureDir(), FixtureDir("quiet_level"), FixtureDir("skill_bullets")},
                        BulletOverrides()));
        StartMatch();
        tower = world().FindObjectOfType<Tower>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `tower` without checking it again.
        ASSERT_NE(tower, nullptr);
        RunFrames(2);
        // Done last, because the ledger outlives a test: entries from an earlier test or from the
        // start of this match would otherwise be counted.
        DamageLedger::Reset();
    }

    // Builds a monster by hand in place of the level's spawner: the data is looked up by kind, its
    // template is made at the spot, and Initialization ties the two together with the tower.
    Monster* Spawn(const std::string& kind, engine::Vec3 at) {
        const MonsterData* data = db().Get<MonsterData>("test/" + kind);
        EXPECT_NE(data, nullptr);
        engine::GameObject* obj = db().Instantiate(data->MonsterObject.id, at);
        EXPECT_NE(obj, nullptr);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, hence EXPECT and a null return of its own.
        if (!obj) return nullptr;
        auto* m = obj->GetComponent<Monster>();
        m->Initialization(data, tower, false);
        return m;
    }
    Monster* Walker(float x) { return Spawn("walker", {x, GROUND_Y, 0}); }

    // As a bullet slot does: made at a place, then given its target and skill.
    template <class T = SkillBullet>
    T* Fire(const std::string& templ, engine::Vec3 at, Character* target, const SkillData& skill) {
        // The target may be null, as for the shower, which aims at no monster. The result is a
        // plain pointer that must not be used once the bullet has removed itself, so tests that
        // run past that moment hold it in a WeakRef.
        engine::GameObject* obj = db().Instantiate("skills/bullets/" + templ, at);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        T* bullet = obj->GetComponent<T>();
        EXPECT_NE(bullet, nullptr) << templ;
        if (bullet) bullet->Initialization(target, skill);
        return bullet;
    }

    // Gives 0 both for a skill without an entry and for an entry without damage. A test that must
    // tell these apart asks the ledger with contains.
    static long long DamageOf(int skillId) {
        const auto& by = DamageLedger::BySource();
        const auto it = by.find(skillId);
        return it == by.end() ? 0 : it->second.damage;
    }

    Tower* tower = nullptr;
};

TEST_F(SkillBulletsTest, SingleTargetBoltPassesOtherMonstersAndHitsOnlyItsTarget) {
    Monster* first = Walker(7);
    Monster* second = Walker(8);
    Monster* target = Walker(10);
    // The path from x 6 to x 10 crosses the monsters at 7 and 8. At speed 10 it takes about 0.4 s,
    // so the 1 s run below covers the flight and the explosion.
    engine::WeakRef<SkillBullet> bolt =
        Fire("firebolt", {6, -2.5f, 0}, target, Skill(BOLT_SKILL, 50, 10));
    ASSERT_TRUE(bolt);
    RunFor(1);
    EXPECT_EQ(first->Health(), START_HEALTH);
    EXPECT_EQ(second->Health(), START_HEALTH);
    EXPECT_EQ(target->Health(), START_HEALTH - 50);
    EXPECT_FALSE(bolt) << "the bolt ends after its explosion";
    const auto& by = DamageLedger::BySource();
    ASSERT_TRUE(by.contains(BOLT_SKILL));
    EXPECT_EQ(by.at(BOLT_SKILL).damage, 50);
    EXPECT_EQ(by.at(BOLT_SKILL).hits, 1);
}

TEST_F(SkillBulletsTest, AreaBoltHitsEveryMonsterInItsCircleOnceAndSlowsEach) {
    const SkillData skill =
        WithEffect(Skill(BOLT_SKILL, 40, 10, true, 2), "skills/effects/ice_slow",
                   CharacterStats::MoveSpeed, -50, true, 5, false);
    // Flown there, or made on the target's spot (the circle is known only after a step).
    for (const engine::Vec3 from : {engine::Vec3{6, -2.5f, 0}, engine::Vec3{9, GROUND_Y, 0}}) {
        SCOPED_TRACE("from x " + std::to_string(from.x));
        // Each round expects 120 for itself; without the reset the second would read 240.
        DamageLedger::Reset();
        Monster* target = Walker(9);
        // Around the target at x 9 with radius 2, the others stand 1.1 and 1.2 away, and the one
        // at 12.5 is 3.5 away and outside.
        const std::vector<Monster*> inside{target, Walker(7.9f), Walker(10.2f)};
        Monster* outside = Walker(12.5f);
        Fire("icebolt", from, target, skill);
        RunFor(1);
        for (const Monster* m : inside) {
            EXPECT_EQ(m->Health(), START_HEALTH - 40) << m->transform().position().x;
            EXPECT_EQ(EffectsOn(m).size(), 1u);
            EXPECT_FLOAT_EQ(m->modifiedMoveSpeedAmount, -50);
            EXPECT_TRUE(m->modifiedMoveSpeedIsPercent);
        }
        EXPECT_EQ(outside->Health(), START_HEALTH);
        EXPECT_TRUE(EffectsOn(outside).empty());
        // Three monsters at 40 each: a second hit on one of them, or a hit on the outer one, would
        // raise the sum.
        EXPECT_EQ(DamageOf(BOLT_SKILL), 120);
        // Monsters left standing would be in the next round's circle too and add to its 120.
        for (Monster* m : inside) engine::Destroy(m->gameObject());
        engine::Destroy(outside->gameObject());
        RunFrames(1);
    }
}

TEST_F(SkillBulletsTest, SlowIsNotRenewedWhileItLastsAndClearsAfterItsDuration) {
    Monster* target = Walker(9);
    // The two bolts differ in their amount, so the value found on the monster tells whose slow is
    // in force: -0.3 for the first, -0.6 for the second.
    auto slow = [](float amount) {
        return WithEffect(Skill(BOLT_SKILL, 1, 20), "skills/effects/ice_slow",
                          CharacterStats::MoveSpeed, amount, false, 2, false);
    };
    Fire("icebolt", {7, -2.5f, 0}, target, slow(-0.3f));
    // Stops on the frame of the hit, so the times below count from the start of the first slow.
    ASSERT_TRUE(RunUntil([&] { return target->Health() < START_HEALTH; }, 1));
    ASSERT_EQ(EffectsOn(target).size(), 1u);
    EXPECT_FLOAT_EQ(target->modifiedMoveSpeedAmount, -0.3f);

    Fire("icebolt", {7, -2.5f, 0}, target, slow(-0.6f));
    RunFor(1.5f);
    EXPECT_EQ(target->Health(), START_HEALTH - 2) << "the second bolt hits";
    EXPECT_EQ(EffectsOn(target).size(), 1u);
    EXPECT_FLOAT_EQ(target->modifiedMoveSpeedAmount, -0.3f) << "the first slow stands";

    RunFor(0.7f);  // 2.2 s after the first slow
    EXPECT_TRUE(EffectsOn(target).empty());
    EXPECT_FLOAT_EQ(target->modifiedMoveSpeedAmount, 0);
}

TEST_F(SkillBulletsTest, BurnTicksAtOnceThenEverySecondPastItsDurationUntilDeath) {
    Monster* target = Spawn("weak", {9, GROUND_Y, 0});
    const SkillData skill = WithEffect(Skill(BURN_SKILL, 10, 20), "skills/effects/burn",
                                       CharacterStats::Health, -5, false, 1, true);
    Fire("firebolt", {7, -2.5f, 0}, target, skill);
    ASSERT_TRUE(RunUntil([&] { return target->Health() < 30; }, 1));
    EXPECT_EQ(target->Health(), 15) << "hit and the first burn at once";
    // Checked half way between ticks; the duration of 1 s ends nothing.
    RunFor(0.5f);
    EXPECT_EQ(target->Health(), 15);
    // The ticks fall at 0, 1, 2 and 3 s after the hit and the checks half a second later, so a
    // small shift in frame timing cannot move a tick across a check. Health goes 30, 15 (hit 10,
    // tick 5), 10, 5, 0.
    for (const int expected : {10, 5}) {
        RunFor(1);
        EXPECT_EQ(target->Health(), expected);
        EXPECT_FALSE(target->isDead);
    }
    RunFor(1);
    EXPECT_TRUE(target->isDead);
    RunFor(2);
    EXPECT_FALSE(target->gameObject()->activeSelf()) << "back in its pool";
    EXPECT_TRUE(EffectsOn(target).empty()) << "the burn left with its monster";
    const auto& by = DamageLedger::BySource();
    ASSERT_TRUE(by.contains(BURN_SKILL));
    // The hit's 10 and four ticks of 5. The kill by the last tick is credited to the skill as
    // well.
    EXPECT_EQ(by.at(BURN_SKILL).damage, 30);
    EXPECT_EQ(by.at(BURN_SKILL).kills, 1);
}

TEST_F(SkillBulletsTest, MeteorStopsOnContactAndExplodesJustAfterHittingAllInItsCircle) {
    const std::vector<Monster*> under{Walker(8), Walker(8.6f)};
    Monster* away = Walker(11);
    Stats stats;
    stats.Attack = 70;
    stats.AOERadius = 1.2f;
    // A meteor takes stats, a landing point and a skill id in place of a target and a skill, so
    // Fire cannot launch it.
    auto drop = [&](engine::Vec3 from, engine::Vec3 to) {
        engine::GameObject* obj = db().Instantiate("skills/bullets/meteor", from);
        auto* meteor = obj ? obj->GetComponent<MeteorSkillBullet>() : nullptr;
        EXPECT_NE(meteor, nullptr);
        if (meteor) meteor->Initialization(stats, to, METEOR_SKILL);
        return meteor;
    };
    // Comes down between the monsters at 8 and 8.6, 0.3 from each and within the 1.2 radius, while
    // the one at 11 is 2.7 away. The second meteor falls at x 2, with no monster near.
    MeteorSkillBullet* hit = drop({8.3f, 5, 0}, {8.3f, GROUND_Y, 0});
    MeteorSkillBullet* miss = drop({2, 5, 0}, {2, GROUND_Y, 0});
    ASSERT_TRUE(hit && miss);

    ASSERT_TRUE(RunUntil([&] { return hit->isMonsterContect; }, 1.2f));
    const float stoppedY = hit->transform().position().y;
    EXPECT_GT(stoppedY, -1.5f) << "stopped on the monsters' heads";
    EXPECT_EQ(under[0]->Health(), START_HEALTH) << "not before the short delay";
    RunFor(0.1f);
    for (const Monster* m : under) EXPECT_EQ(m->Health(), START_HEALTH - 70);
    EXPECT_EQ(away->Health(), START_HEALTH);
    // The height has not changed since the contact, so the meteor does not sink further while its
    // explosion plays.
    EXPECT_FLOAT_EQ(hit->transform().position().y, stoppedY);
    EXPECT_TRUE(hit->destroyVfx->gameObject()->activeSelf());
    EXPECT_EQ(DamageOf(METEOR_SKILL), 140);

    // The other one lands on its point and shows the plain explosion.
    RunFor(1);
    engine::WeakRef<MeteorSkillBullet> landed = miss;
    ASSERT_TRUE(landed);
    EXPECT_TRUE(miss->isInvoke);
    EXPECT_NEAR(miss->transform().position().y, GROUND_Y, 1e-3);
    EXPECT_TRUE(miss->vfxObject->gameObject()->activeSelf());
    EXPECT_FALSE(miss->destroyVfx->gameObject()->activeSelf());
    // From here `miss` may point to a removed object, so the last check asks the WeakRef.
    RunFor(1);
    EXPECT_FALSE(landed) << "removed after its explosion";
}

TEST_F(SkillBulletsTest, ShowerDropsAMeteorEveryHalfSecondIntoItsBand) {
    struct Case {
        float x;
        float duration;
        std::size_t meteors;
    };
    // The first meteor drops at once: 1.9 s gives drops at 0, 0.5, 1 and 1.5 s, and 0.6 s gives 0
    // and 0.5. The showers are 8 apart and a band reaches at most 2 from its centre, so no landing
    // can count for both.
    const std::vector<Case> cases{{0, 1.9f, 4}, {8, 0.6f, 2}};
    std::vector<engine::WeakRef<MeteorSkill>> showers;
    for (const Case& c : cases) {
        SkillData skill = Skill(METEOR_SKILL, 5, 0, true, 0.5f);
        skill.SkillStats.Duration = c.duration;
        showers.emplace_back(
            Fire<MeteorSkill>("meteor_shower", {c.x, GROUND_Y, 0}, nullptr, skill));
        ASSERT_TRUE(showers.back());
    }
    std::vector<engine::WeakRef<MeteorSkillBullet>> seen;
    std::vector<engine::Vec3> landings;
    std::vector<std::pair<float, float>> bands(cases.size());
    // The condition returns false every time, so this runs the full 2.5 s and serves as a hook on
    // each step. Bands and landing points are copied while their objects exist, because the
    // showers are gone by the time they are checked.
    RunUntil(
        [&] {
            for (std::size_t i = 0; i < cases.size(); ++i)
                if (MeteorSkill* s = showers[i].Get())
                    bands[i] = {s->meteorRange1->position().x + 1,
                                s->meteorRange2->position().x + 1};
            for (MeteorSkillBullet* m : world().FindObjectsOfType<MeteorSkillBullet>())
                if (std::none_of(seen.begin(), seen.end(), [m](const auto& r) { return r == m; })) {
                    seen.emplace_back(m);
                    landings.push_back(m->landingPoint);
                }
            return false;
        },
        2.5f);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const float lo = bands[i].first;
        const float hi = bands[i].second;
        const float width = hi - lo;
        EXPECT_TRUE(width == 2 || width == 3 || width == 4) << width;
        // For the shower at 8 the centre is 9, so a band of width 4 runs from 7 to 11 and its
        // edges add up to 18.
        EXPECT_FLOAT_EQ(lo + hi, 2 * (cases[i].x + 1)) << "centred one unit along x";
        const auto n = std::count_if(landings.begin(), landings.end(), [&](engine::Vec3 p) {
            return p.x >= lo && p.x <= hi && p.y == GROUND_Y;
        });
        EXPECT_EQ(static_cast<std::size_t>(n), cases[i].meteors) << "shower at " << cases[i].x;
        EXPECT_FALSE(showers[i]) << "gone after its duration";
    }
    // The counts above add up to 6 as well, so no meteor landed outside its band.
    EXPECT_EQ(landings.size(), 6u);
}

TEST_F(SkillBulletsTest, RocketCurvesOnlyToFarGroundMonsters) {
    struct Case {
        const char* kind;
        engine::Vec3 at;
        bool curved;
    };
    const engine::Vec3 launch{0, -2.4f, 0};
    // Each straight case changes one thing from the curved one: the second the kind of monster,
    // the third the distance, 4 in place of 6.
    for (const Case& c :
         {Case{"walker", {6, GROUND_Y, 0}, true}, Case{"flyer", {6, 1.5f, 0}, false},
          Case{"walker", {4, GROUND_Y, 0}, false}}) {
        SCOPED_TRACE(std::string(c.kind) + " at x " + std::to_string(c.at.x));
        Monster* target = Spawn(c.kind, c.at);
        engine::WeakRef<MissileBullet> rocket =
            Fire<MissileBullet>("rocket", launch, target, Skill(ROCKET_SKILL, 25, 10, true, 1));
        ASSERT_TRUE(rocket);
        EXPECT_EQ(rocket->isTweenMove, c.curved);
        float minX = launch.x, maxY = launch.y;
        const bool ended = RunUntil(
            [&] {
                // The reference is tested first, since isDestroyed cannot be read from a rocket
                // that is already gone.
                if (!rocket || rocket->isDestroyed) return true;
                minX = std::min(minX, rocket->transform().position().x);
                maxY = std::max(maxY, rocket->transform().position().y);
                return false;
            },
            5);
        ASSERT_TRUE(ended);
        if (c.curved) {
            // Through every curve point: (-6, 1), (-2, 5), (3, 3).
            EXPECT_LT(minX, -5.7f);
            EXPECT_GT(maxY, 4.7f);
        } else {
            // A straight flight does not go back behind the launch point or rise above the higher
            // of its two ends.
            EXPECT_GE(minX, launch.x - 1e-3f);
            EXPECT_LE(maxY, std::max(launch.y, c.at.y) + 0.01f);
        }
        EXPECT_EQ(target->Health(), START_HEALTH - 25);
        RunFor(1);
        EXPECT_FALSE(rocket) << "removed after its explosion";
        engine::Destroy(target->gameObject());
    }
    // The ledger is not reset between the cases, so this is 25 from each of the three rockets.
    EXPECT_EQ(DamageOf(ROCKET_SKILL), 75);
}

TEST_F(SkillBulletsTest, LaserHitsEveryMonsterItsBeamSweepsOnce) {
    // The beam runs from (0, 1) to the target's aim point (8, -2.4): at x 4 it is at y -0.7.
    Monster* target = Walker(8);
    // Its position is 0.4 below the beam's line, near enough for its body to be touched; the flyer
    // at y 2 is 2.7 above the line.
    Monster* onBeam = Spawn("flyer", {4, -1.1f, 0});
    Monster* aboveBeam = Spawn("flyer", {4, 2, 0});
    // Stands at x 4, where the line is at -0.7, well above it. The beam's bounding box reaches
    // down to -2.4 there, the aim height of a walker, so a check by the box alone could take it
    // in.
    Monster* belowBeam = Walker(4);
    engine::WeakRef<SkillLazerBullet> laser =
        Fire<SkillLazerBullet>("laser", {0, 1, 0}, target, Skill(LASER_SKILL, 30, 0));
    ASSERT_TRUE(laser);
    RunFor(0.5f);
    EXPECT_FALSE(laser) << "the laser ends with its beam";
    EXPECT_EQ(target->Health(), START_HEALTH - 30);
    EXPECT_EQ(onBeam->Health(), START_HEALTH - 30);
    EXPECT_EQ(aboveBeam->Health(), START_HEALTH);
    EXPECT_EQ(belowBeam->Health(), START_HEALTH) << "under the beam's bounds, not its line";
    // One hit each for the target and the flyer on the line, however many steps the beam lasted.
    EXPECT_EQ(DamageLedger::BySource().at(LASER_SKILL).hits, 2);
}

TEST_F(SkillBulletsTest, BoltWhoseTargetVanishedEndsWithoutDamage) {
    struct Case {
        bool otherInPath;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.otherInPath ? "ends on touching another monster" : "ends at its spot");
        Monster* target = Walker(10);
        Monster* other = c.otherInPath ? Walker(8) : nullptr;
        engine::WeakRef<SkillBullet> bolt =
            Fire("firebolt", {6, -2.5f, 0}, target, Skill(BOLT_SKILL, 50, 10));
        ASSERT_TRUE(bolt);
        // Switched off and not destroyed, so `target` can still be asked for its health after the
        // bolt has ended.
        target->gameObject()->SetActive(false);
        float endX = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                if (!bolt || bolt->isDestroyed) return true;
                // Recorded only while the bolt is live, so it ends up as the last place before the
                // explosion. The 0.2 allowed below is 0.02 s of flight at speed 10.
                endX = bolt->transform().position().x;
                return false;
            },
            1));
        if (c.otherInPath) {
            EXPECT_LT(endX, 8) << "ended on the other monster";
            EXPECT_EQ(other->Health(), START_HEALTH);
        } else {
            EXPECT_NEAR(endX, 10, 0.2f);
        }
        EXPECT_EQ(target->Health(), START_HEALTH);
        RunFor(1);
        EXPECT_FALSE(bolt);
        if (other) engine::Destroy(other->gameObject());
        engine::Destroy(target->gameObject());
    }
    // Not even an entry with zero damage may exist, over both cases, which DamageOf could not
    // tell.
    EXPECT_FALSE(DamageLedger::BySource().contains(BOLT_SKILL));
}

TEST_F(SkillBulletsTest, HiddenLevelSwapsTheLooks) {
    Monster* target = Walker(12);
    // Slow and far from its target, and no frame runs in this test, so both bullets are still in
    // flight when their looks are read.
    auto* bolt = Fire("icebolt", {6, -2.5f, 0}, target, Skill(BOLT_SKILL, 1, 1));
    ASSERT_NE(bolt, nullptr);
    bolt->UnlockHiddenLevel();
    EXPECT_FALSE(bolt->normalVFX->activeSelf());
    EXPECT_TRUE(bolt->hiddenLvVFX->activeSelf());
    auto* rocket = Fire<MissileBullet>("rocket", {6, -2.5f, 0}, target, Skill(ROCKET_SKILL, 1, 1));
    ASSERT_NE(rocket, nullptr);
    rocket->UnlockHiddenLevel();
    // The bolt switches between two child objects, while the rocket keeps one renderer and changes
    // its skin.
    EXPECT_EQ(rocket->spriteRenderer->skin, "rocket_hidden");
}

}  // namespace
