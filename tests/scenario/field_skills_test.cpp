/*
 * Black holes and thunder clouds are run in a loaded battle scene against monsters the tests place
 * themselves, and their damage, pull, looks, lifetime and effect on the sky are measured. Start
 * has to come first: it loads the content, starts the match and finds the tower that Spawn hands
 * to each monster. OpenHole and HangCloud then create a skill object from its template and start
 * it with the given stats. Damage is read from the monster's own total and from the ledger, which
 * is shared by the whole process and kept per skill id. Skills end on their own while the match
 * runs, so tests that outlive one hold it by a weak reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/DamageLedger.h"
#include "core/IngameGlobalData.h"
#include "engine/Figure.h"
#include "engine/physics/CircleCollider.h"
#include "engine/tween/Tweens.h"
#include "skills/Blackhole.h"
#include "skills/FieldSkillsContent.h"
#include "skills/ThunderCloud.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::GameplayFixture;
using Json = nlohmann::json;

constexpr float GROUND_Y = -3;
// The tests give these ids to the skills, and the ledger files hits under them, so Ledger can read
// the damage of one skill apart from the rest.
constexpr int HOLE_SKILL = 301;
constexpr int CLOUD_SKILL = 302;
// Everything stands right of x 5.5, out of the tower's range, so only the skills hit.
constexpr float FIELD_X = 8;

// A file that cannot be opened gives an empty string, not an error here. For the scene, the JSON
// parser then throws on the empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture's battle scene, its sky anchor carrying the sky sprite when asked.
std::string GameplayScene(bool withSky) {
    Json scene =
        Json::parse(ReadFile(std::string(BRINDLE_FIXTURES_DIR) + "/gameplay/scenes/Gameplay.json"));
    // The fixture's sky carries its figure; the scene without one drops it.
    if (!withSky)
        for (Json& root : scene["objects"])
            if (root.value("name", "") == "Anchors")
                for (Json& child : root["children"])
                    if (child.value("name", "") == "Sky") child.erase("components");
    // Only the components of the Sky child were dropped; the object itself stays in the scene. The
    // result goes back to text because the overrides map paths to file contents.
    return scene.dump();
}

// The keys are paths within the content and the values the text to use there. The two skill
// templates come from the shipped data, so the tests run the real ones on top of the fixture's
// scene and monsters.
std::map<std::string, std::string> FieldOverrides(bool withSky) {
    const std::string data = BRINDLE_DATA_DIR;
    std::map<std::string, std::string> files;
    files["templates/skills/field/blackhole.json"] =
        ReadFile(data + "/templates/skills/field/blackhole.json");
    files["templates/skills/field/thunder_cloud.json"] =
        ReadFile(data + "/templates/skills/field/thunder_cloud.json");
    files["scenes/Gameplay.json"] = GameplayScene(withSky);
    // Standing still unless a skill moves them; the runner walks to the tower.
    auto monster = [](const std::string& id, int monsterId, const std::string& altitude,
                      const std::string& templ, float speed) {
        // The health of 1000 is far above the damage dealt: the largest total a test expects is
        // 21, so no monster dies unless a test kills it. std::to_string writes the speed as, say,
        // "1.000000", which is a valid JSON number.
        return R"({"type": "MonsterData", "id": ")" + id + R"(", "data": {"MonsterId": )" +
               std::to_string(monsterId) + R"(, "MonsterAltitude": ")" + altitude +
               R"(", "MonsterObject": ")" + templ +
               R"(", "MonsterStats": {"MaxHealth": 1000, "Health": 1000, "Attack": 1,
               "AttackRange": 0.6, "MoveSpeed": )" +
               std::to_string(speed) + "}}}";
    };
    // Spawn builds these ids from "field/" and the kind. The runner shares the walker's template
    // and differs in its MonsterId and in having a speed of 1.
    files["assets/field_monsters.json"] =
        "[" + monster("field/walker", 501, "Ground", "monsters/walker", 0) + "," +
        monster("field/flyer", 502, "Fly", "monsters/flyer", 0) + "," +
        monster("field/boss", 503, "Ground", "monsters/boss", 0) + "," +
        monster("field/runner", 504, "Ground", "monsters/walker", 1) + "]";
    return files;
}

// pull travels in MoveSpeed. By the distances expected below, one pulse moves a monster 0.02 times
// this value: 5 gives 0.1 and 100 gives 2.
Stats HoleStats(int attack, float pull, float duration, float radius = 3) {
    Stats s;
    s.Attack = attack;
    s.MoveSpeed = pull;
    s.Duration = duration;
    s.AOERadius = radius;
    return s;
}

Stats CloudStats(int attack, float duration) {
    Stats s;
    s.Attack = attack;
    s.Duration = duration;
    return s;
}

class FieldSkillsTest : public GameplayFixture {
protected:
    void Start(bool withSky = true) {
        RegisterFieldSkillsContent();
        // Nothing spawns while the tests run: the monsters on the field are the tests' own.
        ASSERT_TRUE(
            LoadContent({FixtureDir(), FixtureDir("quiet_level")}, FieldOverrides(withSky)));
        StartMatch();
        tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
        // Two frames let the match settle before the ledger is cleared. The ledger is static, so
        // without the reset it could still hold hits from an earlier test in the same process.
        RunFrames(2);
        DamageLedger::Reset();
    }

    // kind: walker, flyer, boss or runner.
    Monster* Spawn(const std::string& kind, engine::Vec3 at) {
        const MonsterData* data = db().Get<MonsterData>("field/" + kind);
        EXPECT_NE(data, nullptr);
        engine::GameObject* obj = db().Instantiate(data->MonsterObject.id, at);
        EXPECT_NE(obj, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded by
        // EXPECT and a null pointer returned by hand.
        if (!obj) return nullptr;
        auto* m = obj->GetComponent<Monster>();
        // Only the kind "boss" is started as a boss; the flag comes from the name, not from the
        // monster's data.
        m->Initialization(data, tower, kind == "boss");
        return m;
    }

    // As the black hole slot does: created at its place, then given its skill.
    Blackhole* OpenHole(engine::Vec3 at, const Stats& stats) {
        engine::GameObject* obj = db().Instantiate("skills/field/blackhole", at);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* hole = obj->GetComponent<Blackhole>();
        SkillData skill;
        skill.SkillId = HOLE_SKILL;
        skill.SkillStats = stats;
        // The hole gets its id inside SkillData, so nothing else needs setting before it starts.
        hole->Initialization(skill);
        return hole;
    }

    // As the thunder slot does: a child of the target, then started on it.
    ThunderCloud* HangCloud(Monster* target, const Stats& stats) {
        engine::GameObject* obj =
            db().Instantiate("skills/field/thunder_cloud", target->gameObject());
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* cloud = obj->GetComponent<ThunderCloud>();
        // Initialization receives the target and the stats but no id, so the id is set separately,
        // before the cloud starts.
        cloud->skillId = CLOUD_SKILL;
        cloud->Initialization(target, stats);
        return cloud;
    }

    // Null has two causes: the scene has no sky anchor, or the anchor carries no figure.
    // Start(false) brings about the second.
    engine::Figure* Sky() const {
        engine::Transform* sky = IngameGlobalData::Instance->SkyTransform;
        return sky ? sky->gameObject()->GetComponent<engine::Figure>() : nullptr;
    }

    static DamageLedger::Tally Ledger(int skill) {
        const auto& all = DamageLedger::BySource();
        const auto it = all.find(skill);
        // A skill that has not hit has no entry, and reads as an empty tally. Using find keeps the
        // lookup from adding one.
        return it == all.end() ? DamageLedger::Tally{} : it->second;
    }

    // Null until Start has found it, so monsters must not be spawned earlier.
    Tower* tower = nullptr;
};

void ExpectAt(const Monster* m, engine::Vec3 want, const std::string& what) {
    const engine::Vec3 got = m->transform().position();
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(FieldSkillsTest, BossInsideTheHoleIsHitAtEveryPulseButNeverMoved) {
    Start();
    Monster* boss = Spawn("boss", {FIELD_X + 1, GROUND_Y, 0});
    const engine::Vec3 at = boss->transform().position();
    // The pull of 50 would move another monster by 1 a pulse, so a boss that stays put is plain to
    // see. It stands 1 beside and 2 below the centre, about 2.24 away and well within the radius
    // of 3.
    engine::WeakRef<Blackhole> hole = OpenHole({FIELD_X, GROUND_Y + 2, 0}, HoleStats(2, 50, 1));
    // The two runs look at 0.9 s and 1.1 s, just before and just after the Duration of 1 s.
    RunFor(0.9f);
    EXPECT_TRUE(hole) << "a hole lives for its Duration";
    RunFor(0.2f);
    EXPECT_FALSE(hole) << "a hole ends after its Duration";
    // Ten pulses a second, the first one at the first step.
    EXPECT_EQ(boss->totalDamReceived, 20);
    EXPECT_EQ(Ledger(HOLE_SKILL).hits, 10);
    EXPECT_EQ(Ledger(HOLE_SKILL).damage, 20);
    ExpectAt(boss, at, "boss");
}

TEST_F(FieldSkillsTest, HolePullsGroundMonstersAlongXAndFlyersToItsCentreWithoutPassingIt) {
    Start();
    // The holes are 12 apart and reach 3 each, so no monster is in both. All the starting places
    // lie within 3 of their hole's centre; the furthest, 2 across and 2 up or down, is about 2.83
    // away.
    const engine::Vec3 slow{FIELD_X, GROUND_Y + 2, 0};       // 0.1 a pulse
    const engine::Vec3 fast{FIELD_X + 12, GROUND_Y + 2, 0};  // 2 a pulse: further than they are
    // The vector is cut to length 1 and then scaled, so by is a distance along the straight line
    // to the centre.
    auto toward = [](engine::Vec3 from, engine::Vec3 to, float by) {
        const engine::Vec3 d = to - from;
        return from + d / d.Length() * by;
    };
    struct Case {
        std::string name;
        std::string kind;
        engine::Vec3 start;
        engine::Vec3 after;  // after 5 pulses
    };
    // The flyer starts 2 right of and 2 above the slow centre. Five pulses of 0.1 bring it 0.5
    // along the diagonal, about 0.35 left and 0.35 down. A walker covers the same 0.5 along x
    // only: from FIELD_X + 2 to FIELD_X + 1.5. In the fast hole one pulse could move 2, more than
    // the distance left, so both monsters must stop at the centre.
    const engine::Vec3 flyerStart{FIELD_X + 2, 1, 0};
    const std::vector<Case> cases = {
        {"walker right of the slow hole",
         "walker",
         {FIELD_X + 2, GROUND_Y, 0},
         {FIELD_X + 1.5f, GROUND_Y, 0}},
        {"walker left of the slow hole",
         "walker",
         {FIELD_X - 1.5f, GROUND_Y, 0},
         {FIELD_X - 1, GROUND_Y, 0}},
        {"flyer in the slow hole", "flyer", flyerStart, toward(flyerStart, slow, 0.5f)},
        {"walker in the fast hole", "walker", {fast.x + 1, GROUND_Y, 0}, {fast.x, GROUND_Y, 0}},
        {"flyer in the fast hole", "flyer", {fast.x + 1, 0, 0}, fast},
    };
    std::vector<Monster*> monsters;
    for (const Case& c : cases) monsters.push_back(Spawn(c.kind, c.start));
    OpenHole(slow, HoleStats(1, 5, 10));
    OpenHole(fast, HoleStats(1, 100, 10));
    // With an attack of 1, the damage received counts the pulses. The run stops at the first
    // monster's fifth, and the loop expects exactly five on every other one as well.
    ASSERT_TRUE(RunUntil([&] { return monsters.front()->totalDamReceived >= 5; }, 1));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(monsters[i]->totalDamReceived, 5) << cases[i].name;
        ExpectAt(monsters[i], cases[i].after, cases[i].name);
    }
}

TEST_F(FieldSkillsTest, HoleTakesItsRadiusAndScaleAndTheHiddenLevelSwapsItsLook) {
    Start();
    Stats stats = HoleStats(1, 0, 5, 4.5f);
    // The extra scale is added to a base of 1 rather than multiplied in: 0.5 gives 1.5 and 0.25
    // gives 1.25.
    stats.ExtraObjectScale = {0.5f, 0.25f, 0};
    Blackhole* hole = OpenHole({FIELD_X, 0, 0}, stats);
    ASSERT_NE(hole->circleCollider, nullptr);
    EXPECT_FLOAT_EQ(hole->circleCollider->radius, 4.5f);
    ASSERT_EQ(hole->upscaleObjects.size(), 1u);
    const engine::Vec3 scale = hole->upscaleObjects[0]->transform().localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.5f);
    EXPECT_FLOAT_EQ(scale.y, 1.25f);
    ASSERT_NE(hole->normalVFX, nullptr);
    ASSERT_NE(hole->hiddenLvVFX, nullptr);
    EXPECT_EQ(hole->normalVFX->GetComponent<engine::Figure>()->skins.front(), "blackhole");
    EXPECT_EQ(hole->hiddenLvVFX->GetComponent<engine::Figure>()->skins.front(), "blackhole_hidden");
    // Both looks exist from the start and exactly one is active. Unlocking the hidden level has to
    // turn one off as well as the other on.
    EXPECT_TRUE(hole->normalVFX->activeInHierarchy());
    EXPECT_FALSE(hole->hiddenLvVFX->activeInHierarchy());
    hole->UnlockHiddenLevel();
    EXPECT_FALSE(hole->normalVFX->activeInHierarchy());
    EXPECT_TRUE(hole->hiddenLvVFX->activeInHierarchy());
}

TEST_F(FieldSkillsTest, CloudStrikesOncePerSecondOverItsDurationAndFollowsItsTarget) {
    Start();
    Monster* runner = Spawn("runner", {FIELD_X + 4, GROUND_Y, 0});
    // Three strikes of 7 over a Duration of 3 give the 21 checked at the end.
    engine::WeakRef<ThunderCloud> cloud = HangCloud(runner, CloudStats(7, 3));
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->gameObject()->GetComponentInChildren<engine::Figure>()->skins.front(),
              "thunder_cloud");
    const double start = engine::Time::time();
    std::vector<double> strikes;
    int seen = 0;
    // The condition serves as a probe on the running match and returns false each time, so the run
    // lasts the full 3.3 s. Going past the 3 s Duration shows that no fourth strike comes and that
    // the cloud is gone.
    RunUntil(
        [&] {
            if (runner->totalDamReceived != seen) {
                seen = runner->totalDamReceived;
                strikes.push_back(engine::Time::time() - start);
                // The cloud may have ended by the time a strike is noticed, so its position is
                // compared only while it lives.
                if (ThunderCloud* c = cloud.Get()) {
                    const engine::Vec3 want =
                        runner->transform().position() + ThunderCloud::LOCAL_OFFSET;
                    const engine::Vec3 got = c->transform().position();
                    EXPECT_NEAR(got.x, want.x, 1e-4f);
                    EXPECT_NEAR(got.y, want.y, 1e-4f);
                }
            }
            return false;
        },
        3.3f);
    ASSERT_EQ(strikes.size(), 3u);
    // The first at the first physics step, then one a second (to a frame).
    EXPECT_LT(strikes[0], 0.04);
    // Each strike is measured from the first, not from the one before, so small delays that add up
    // would show.
    for (std::size_t i = 1; i < strikes.size(); ++i)
        EXPECT_NEAR(strikes[i] - strikes[0], static_cast<double>(i), 0.021) << "strike " << i;
    EXPECT_EQ(runner->totalDamReceived, 21);
    EXPECT_EQ(Ledger(CLOUD_SKILL).hits, 3);
    // The runner starts at FIELD_X + 4 and has to cover more than 2.5 in the run, so the position
    // checks above were made on a moving target.
    EXPECT_LT(runner->transform().position().x, FIELD_X + 1.5f) << "the runner walked on";
    EXPECT_FALSE(cloud);
    EXPECT_EQ(Sky()->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(FieldSkillsTest, CloudWhoseTargetDiesDisappearsAndTheSkyClears) {
    Start();
    Monster* walker = Spawn("walker", {FIELD_X, GROUND_Y, 0});
    // A Duration of 30 s is far longer than this test runs, so the cloud can only disappear
    // because its target died.
    engine::WeakRef<ThunderCloud> cloud = HangCloud(walker, CloudStats(1, 30));
    RunFor(0.5f);
    ASSERT_TRUE(cloud);
    EXPECT_TRUE(engine::Tweens::IsTweening(Sky()));
    Kill(walker);
    // The dying monster may take up to 2 s to leave the field. One more frame after that lets the
    // cloud and the sky follow.
    ASSERT_TRUE(RunUntil([&] { return !walker->gameObject()->activeSelf(); }, 2));
    RunFrames(1);
    EXPECT_FALSE(cloud);
    EXPECT_FALSE(engine::Tweens::IsTweening(Sky()));
    EXPECT_EQ(Sky()->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(FieldSkillsTest, SkyFlashesUntilTheLastOfThreeCloudsEnds) {
    Start();
    // The clouds last 3, 2 and 1 s in the order they are hung, so clouds[0] is the last to end.
    std::vector<engine::WeakRef<ThunderCloud>> clouds;
    for (int i = 0; i < 3; ++i)
        clouds.emplace_back(
            HangCloud(Spawn("walker", {FIELD_X + 1.5f * i, GROUND_Y, 0}), CloudStats(1, 3.0f - i)));
    engine::Figure* sky = Sky();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->color, clouds[2]->darkSkyColor);
    // The colours are read now, while the clouds still exist, and compared by their red part
    // alone.
    const float light = clouds[0]->lightSkyColor.r;
    const float dark = clouds[0]->darkSkyColor.r;
    ASSERT_LT(dark, light);
    // Darkest sky seen over a while: each restart of the flash goes back to dark.
    auto darkest = [&](float seconds) {
        float least = light;
        // The comma expression records the darkest value so far and then yields false, so the sky
        // is watched for the whole time given.
        RunUntil([&] { return least = std::min(least, sky->color.r), false; }, seconds);
        return least;
    };
    // alive and flashing describe the state at the end of a phase, seconds its length. The phases
    // end at 1.1, 1.9, 2.2, 2.9, 3.2 and 4.7 s, so clouds end within the first, third and fifth.
    struct Phase {
        float seconds;
        std::size_t alive;
        bool flashing;
    };
    // The newest cloud ends first (1 s), the oldest last (3 s); the flash restarts from dark
    // every 1.33 s.
    const std::vector<Phase> phases = {{1.1f, 2, true}, {0.8f, 2, true},  {0.3f, 1, true},
                                       {0.7f, 1, true}, {0.3f, 0, false}, {1.5f, 0, false}};
    float elapsed = 0;
    for (const Phase& p : phases) {
        const float least = darkest(p.seconds);
        elapsed += p.seconds;
        const auto alive = std::count_if(clouds.begin(), clouds.end(),
                                         [](const auto& c) { return static_cast<bool>(c); });
        EXPECT_EQ(static_cast<std::size_t>(alive), p.alive) << "at " << elapsed << " s";
        // The 0.3 s phases are skipped because no restart falls into them. Restarts come at about
        // 1.33 s and 2.67 s, inside the second and fourth phases, and the first phase contains the
        // dark start.
        if (p.flashing && p.seconds > 0.5f) {
            EXPECT_LT(least, (light + dark) / 2) << "the sky flashed again before " << elapsed;
        }
        // The last phase lasts 1.5 s, longer than one flash of 1.33 s, so a flash still running
        // after the last cloud would be seen.
        if (!p.flashing) {
            EXPECT_EQ(sky->color, (engine::Color{1, 1, 1, 1})) << "at " << elapsed << " s";
            EXPECT_FALSE(engine::Tweens::IsTweening(sky));
        }
    }
}

TEST_F(FieldSkillsTest, CloudsStrikeUnderASceneWithoutSky) {
    Start(false);
    ASSERT_EQ(Sky(), nullptr);
    Monster* a = Spawn("walker", {FIELD_X, GROUND_Y, 0});
    Monster* b = Spawn("walker", {FIELD_X + 2, GROUND_Y, 0});
    engine::WeakRef<ThunderCloud> first = HangCloud(a, CloudStats(4, 2));
    engine::WeakRef<ThunderCloud> second = HangCloud(b, CloudStats(4, 5));
    // Strikes come at about 0, 1 and 2 s. The first cloud lasts 2 s and strikes twice, 2 * 4 = 8;
    // the second is still there for its third, 3 * 4 = 12. Neither may depend on a sky figure
    // being present.
    RunFor(2.2f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(a->totalDamReceived, 8);
    EXPECT_EQ(b->totalDamReceived, 12);
}

}  // namespace
