/*
 * Runs summoned units and buildings (footman, archer, drone, mines and walls) against monsters
 * placed by hand, and checks how they rally, fight, fall, return and level up. The scene, monsters
 * and skills are put together as JSON text by Overrides, which SetUp loads before it starts the
 * match. Summon then creates a slot that places its unit, SpawnMonster adds targets, and the tests
 * let time pass until something happens. The main tower is blind, so damage can be traced to the
 * summon skill through DamageLedger, whose totals are shared and need a Reset between cases.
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
#include "battle/Bullet.h"
#include "battle/DroneSummonUnit.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/SummonBuilding.h"
#include "battle/SummonGroupPoint.h"
#include "battle/SummonUnit.h"
#include "battle/ThornwallBuilding.h"
#include "battle/Tower.h"
#include "core/DamageLedger.h"
#include "engine/Effect.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "skills/MineSkill.h"
#include "skills/SkillSlotSummon.h"
#include "skills/SummonSkillsContent.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::GameplayFixture;
using Json = nlohmann::json;

constexpr float GROUND_Y = -3;
// Scene puts the group point here, and the tests measure from it where units rally, meet monsters
// and stop.
constexpr float GROUP_X = -2.5f;
// The one place the scene offers buildings; not the building node, so a respawn that forgot it
// shows.
constexpr float BUILDING_X = -1.5f;
constexpr float UNIT_START_X = -4.5f;
// The same x as UNIT_START_X, under its own name because a drone stays here while the other units
// walk off to the group point.
constexpr float DRONE_X = -4.5f;
// SummonSkill writes this id into each skill it makes, and Dealt looks damage up by it. The
// hand-written test/pair uses 501, so Dealt does not count its damage.
constexpr int SKILL_ID = 500;
// The fixture's tuning.
constexpr float BURN_TICK = 0.5f;

// An unreadable file gives an empty string. Where the text goes on to Json::parse, that empty
// string makes the parser throw, so a wrong path stops the test there.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Shipped(const std::string& path) {
    return ReadFile(std::string(BRINDLE_DATA_DIR) + "/" + path);
}

std::string Fixture(const std::string& path) {
    return ReadFile(std::string(BRINDLE_FIXTURES_DIR) + "/gameplay/" + path);
}

// The fixture's battle scene with a group point, and one building place.
std::string Scene() {
    Json scene = Json::parse(Fixture("scenes/Gameplay.json"));
    // The default in value() lets objects without a name pass by. The anchors are expected to be
    // the first component of BattleAnchors; its list of building places is replaced by one that
    // holds a single point.
    for (Json& root : scene["objects"])
        if (root.value("name", "") == "BattleAnchors")
            root["components"][0]["summonBuildingPosition"] = Json::array({{BUILDING_X, GROUND_Y}});
    // The JSON library turns a list of pairs that each begin with a string into an object, while
    // the two bare floats of the position remain an array.
    scene["objects"].push_back({{"template", "match/summon_group_point"},
                                {"name", "GroupPoint"},
                                {"position", {GROUP_X, GROUND_Y}}});
    return scene.dump();
}

// The fixture's tower with a blind range: only the units and buildings hurt monsters here.
std::string BlindTower() {
    Json tower = Json::parse(Fixture("templates/tower.json"));
    // An empty tag list leaves the range with nothing to react to. This relies on the range's
    // collider being the first component of the child named Range.
    for (Json& child : tower["children"])
        if (child.value("name", "") == "Range")
            child["components"][0]["interestTags"] = Json::array();
    return tower.dump();
}

// All of these monsters share the walker template and a reach of 0.6; health, attack and speed are
// what set them apart. MaxHealth and Health get the same number, so each one starts unhurt.
std::string MonsterRecord(const std::string& id, int monsterId, int health, int attack,
                          float speed) {
    return R"({"type": "MonsterData", "id": ")" + id + R"(", "data": {"MonsterId": )" +
           std::to_string(monsterId) +
           R"(, "MonsterAltitude": "Ground", "MonsterObject": "monsters/walker",
        "MonsterStats": {"MaxHealth": )" +
           std::to_string(health) + R"(, "Health": )" + std::to_string(health) + R"(, "Attack": )" +
           std::to_string(attack) + R"(, "AttackRange": 0.6, "MoveSpeed": )" +
           std::to_string(speed) + "}}}";
}

// A summon skill placing one unit of the given shipped template.
std::string SummonSkill(const std::string& id, const std::string& spawnType,
                        const std::string& unit, const std::string& stats,
                        const std::string& levels = "[]") {
    // The stats arrive as bare JSON members and get their braces here, while levels must already
    // be a complete array. The cooldown of 2 is the reload in seconds that the respawn tests count
    // on.
    return R"({"type": "SkillData", "id": ")" + id + R"(", "data": {"SkillId": )" +
           std::to_string(SKILL_ID) + R"(, "SkillCooldown": 2, "SkillSpawnType": ")" + spawnType +
           R"(", "SummonUnits": [{"UnitObject": "skills/units/)" + unit +
           R"("}], "SkillStats": {)" + stats + "}, \"SkillLevelUpStats\": " + levels + "}}";
}

std::map<std::string, std::string> Overrides() {
    std::map<std::string, std::string> files;
    for (const char* unit :
         {"footman", "archer", "drone", "mine", "poison_mine", "fire_wall", "thorn_wall"}) {
        // The key is the path under the data directory, so each template keeps its shipped text
        // unless it is replaced further down.
        const std::string path = std::string("templates/skills/units/") + unit + ".json";
        files[path] = Shipped(path);
    }
    // A drone with a body that monsters' ranges can touch: only its stats keep it safe.
    Json drone = Json::parse(files["templates/skills/units/drone.json"]);
    drone["tag"] = "SummonUnit";
    drone["components"].push_back(
        {{"type", "BoxCollider"}, {"size", {0.6, 0.6}}, {"interestTags", Json::array()}});
    // Has to come after the loop above, which stored the shipped drone; this puts the altered one
    // in its place.
    files["templates/skills/units/drone.json"] = drone.dump();
    files["templates/match/summon_group_point.json"] =
        Shipped("templates/match/summon_group_point.json");
    files["templates/bullets/tower_arrow.json"] = Shipped("templates/bullets/tower_arrow.json");
    files["templates/tower.json"] = BlindTower();
    files["scenes/Gameplay.json"] = Scene();
    // The numbers are id, health, attack and speed. The dummy and the frail one neither hit nor
    // move, the brute hits for 4 without moving, the runner hits for 2 while coming on at speed 1,
    // and the walker moves without hitting.
    files["assets/test_monsters.json"] = "[" + MonsterRecord("test/dummy", 901, 1000, 0, 0) + "," +
                                         MonsterRecord("test/brute", 902, 1000, 4, 0) + "," +
                                         MonsterRecord("test/runner", 903, 1000, 2, 1) + "," +
                                         MonsterRecord("test/frail", 904, 10, 0, 0) + "," +
                                         MonsterRecord("test/walker", 905, 1000, 0, 1) + "]";
    // Shared by the footman, the archer and the pair, so their expected numbers all start from 30
    // health and 5 attack.
    const std::string fighter =
        R"("MaxHealth": 30, "Health": 30, "Attack": 5, "AttackRange": 1, "MoveSpeed": 2,
           "DetectRange": 3)";
    // SummonSkill writes a single unit per skill, so test/pair, which needs two, is spelled out in
    // full. In the level lists each entry is an extra on top of the base stats.
    files["assets/test_skills.json"] =
        "[" +
        SummonSkill("test/footman", "Unit", "footman", fighter,
                    R"([{"MaxHealth": 10, "Attack": 2}, {"MaxHealth": 25, "Attack": 4}, {}])") +
        "," + SummonSkill("test/archer", "Unit", "archer", fighter) + "," +
        R"({"type": "SkillData", "id": "test/pair", "data": {"SkillId": 501,
            "SkillCooldown": 2, "SkillSpawnType": "Unit",
            "SummonUnits": [{"UnitObject": "skills/units/footman"},
                            {"UnitObject": "skills/units/footman"}],
            "SkillStats": {)" +
        fighter + "}}}," +
        SummonSkill("test/drone", "Unit", "drone",
                    R"("MaxHealth": 30, "Health": 30, "Attack": 10, "CanBeTargeted": false)") +
        "," +
        SummonSkill("test/mine", "Building", "mine",
                    R"("Attack": 7, "CanBeTargeted": false, "IsOneTimeExplosion": true)") +
        "," +
        SummonSkill("test/poison_mine", "Building", "poison_mine",
                    R"("Attack": 5, "CanBeTargeted": false)") +
        "," +
        SummonSkill("test/fire_wall", "Building", "fire_wall",
                    R"("Attack": 3, "CanBeTargeted": false)",
                    R"([{"AOERadius": 3.5}, {"AOERadius": 7}, {}])") +
        "," +
        SummonSkill("test/thorn_wall", "Building", "thorn_wall",
                    R"("Attack": 3, "CanBeTargeted": false)") +
        "]";
    return files;
}

class SummonUnitsTest : public GameplayFixture {
protected:
    // The tower and the group point come from the scene, so they are looked up once the match has
    // started. The ledger is reached through static calls and would otherwise still hold the
    // damage of an earlier test.
    void SetUp() override {
        GameplayFixture::SetUp();
        RegisterSummonSkillsContent();
        // Nothing spawns: the monsters on the field are the tests' own.
        ASSERT_TRUE(LoadContent({FixtureDir(), FixtureDir("quiet_level")}, Overrides()));
        StartMatch();
        tower = world().FindObjectOfType<Tower>();
        ASSERT_NE(tower, nullptr);
        group = world().FindObjectOfType<SummonGroupPoint>();
        ASSERT_NE(group, nullptr);
        DamageLedger::Reset();
    }

    // A summon slot of the skill on the field; it places its unit at once.
    template <class T = SummonUnit>
    T* Summon(const std::string& skill) {
        // The slot's object stays off until the skill is assigned, so it has its data when it
        // wakes and can place the unit within one frame.
        engine::GameObject* obj = engine::GameObject::Create("SummonSlot");
        obj->SetActive(false);
        slot = obj->AddComponent<SkillSlotSummon>();
        slot->assignSkillData = db().Get<SkillData>(skill);
        // EXPECT is used here because ASSERT needs a function that returns void; a missing unit is
        // reported and then handed back as null for the caller to check.
        EXPECT_NE(slot->assignSkillData, nullptr) << skill;
        obj->SetActive(true);
        RunFrames(1);
        EXPECT_EQ(slot->spawnedUnit.size(), 1u);
        if (slot->spawnedUnit.empty() || !slot->spawnedUnit[0]) return nullptr;
        T* unit = slot->spawnedUnit[0]->GetComponent<T>();
        EXPECT_NE(unit, nullptr) << skill;
        return unit;
    }

    // The template is the same each time and the record named by `data` decides what kind of
    // monster it is. Returns null after a reported failure if the template cannot be made.
    Monster* SpawnMonster(const std::string& data, float x) {
        engine::GameObject* obj = db().Instantiate("monsters/walker", engine::Vec3{x, GROUND_Y, 0});
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* m = obj->GetComponent<Monster>();
        m->Initialization(db().Get<MonsterData>(data), tower, false);
        return m;
    }

    // Summons a footman and waits until it stands at the group point.
    SummonUnit* RalliedFootman() {
        SummonUnit* unit = Summon("test/footman");
        if (!unit) return nullptr;
        // From -4.5 to -2.5 is 2 units, about a second at speed 2, so 3 s is ample. Asking for the
        // position as well as Idle keeps a unit that stands still further back from passing as
        // arrived.
        EXPECT_TRUE(RunUntil(
            [&] {
                return unit->currentState == CharacterAnimationState::Idle &&
                       unit->transform().position().x > GROUP_X - 0.2f;
            },
            3));
        return unit;
    }

    static float X(const engine::Component* c) { return c->transform().position().x; }
    static bool Active(const engine::Component* c) { return c->gameObject()->activeSelf(); }
    // Total damage credited to SKILL_ID since the last Reset, or 0 when the skill has no entry yet
    // because it has hurt nothing.
    static int Dealt() {
        const auto& tallies = DamageLedger::BySource();
        auto it = tallies.find(SKILL_ID);
        return it == tallies.end() ? 0 : static_cast<int>(it->second.damage);
    }

    Tower* tower = nullptr;
    SummonGroupPoint* group = nullptr;
    // The slot made last. A second Summon overwrites it, so a test that still needs the first slot
    // has to keep its own pointer.
    SkillSlotSummon* slot = nullptr;
};

TEST_F(SummonUnitsTest, UnitsRallyAtTheGroupPointAndStayThere) {
    for (const char* skill : {"test/footman", "test/archer"}) {
        SCOPED_TRACE(skill);
        SummonUnit* unit = Summon(skill);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->startPos, (engine::Vec3{UNIT_START_X, GROUND_Y, 0}));
        EXPECT_TRUE(unit->summonGroup == group);
        EXPECT_EQ(unit->currentState, CharacterAnimationState::Move);
        ASSERT_TRUE(
            RunUntil([&] { return unit->currentState != CharacterAnimationState::Move; }, 3));
        EXPECT_EQ(unit->currentState, CharacterAnimationState::Idle);
        EXPECT_NEAR(X(unit), GROUP_X, SummonUnit::ARRIVE_DISTANCE);
        // Arriving also clears the direction. Together with the exact comparison two seconds later
        // this rules out a unit that keeps shuffling around the point.
        EXPECT_EQ(unit->currentMoveDirection, (engine::Vec3{0, 0, 0}));
        const float stood = X(unit);
        RunFor(2);
        EXPECT_FLOAT_EQ(X(unit), stood);
        EXPECT_EQ(unit->currentState, CharacterAnimationState::Idle);
        // The slot and its unit are each destroyed, so the next skill starts without leftovers in
        // the group.
        engine::Destroy(slot->gameObject());
        engine::Destroy(unit->gameObject());
        RunFrames(1);
    }
}

TEST_F(SummonUnitsTest, UnitEngagesAMonsterEnteringTheGroupAreaAndIsFoughtBack) {
    SummonUnit* unit = RalliedFootman();
    ASSERT_NE(unit, nullptr);
    Monster* monster = SpawnMonster("test/runner", 2);
    // The runner comes from x = 2 at speed 1 and the unit waits at about -2.5, so most of the time
    // allowed is walking.
    ASSERT_TRUE(RunUntil([&] { return monster->Health() < monster->MaxHealth(); }, 6));
    EXPECT_TRUE(unit->currentTarget == monster);
    EXPECT_EQ(unit->currentState, CharacterAnimationState::Attack);
    // It went to meet the monster, and stopped short of passing it.
    EXPECT_GT(X(unit), GROUP_X + 0.5f);
    EXPECT_LT(X(unit), X(monster));
    // The whole loss is credited to the summon skill, which shows that nothing else hurt the
    // monster.
    EXPECT_EQ(Dealt(), monster->MaxHealth() - monster->Health());
    // The monster's turn comes later: its reach is 0.6 against the unit's 1, so it has to close in
    // further before it can hit back.
    ASSERT_TRUE(RunUntil([&] { return unit->Health() < unit->MaxHealth(); }, 4));
    EXPECT_TRUE(monster->targetSummon == unit);
    // Measured during the fight: the unit holds its ground while it attacks and does not drift
    // back to the group point.
    const float stood = X(unit);
    RunFor(1);
    EXPECT_FLOAT_EQ(X(unit), stood);
}

TEST_F(SummonUnitsTest, AfterItsTargetDiesTheGroupSendsTheUnitToTheFirstMonsterLeft) {
    SummonUnit* unit = RalliedFootman();
    ASSERT_NE(unit, nullptr);
    // At -2.0 and -1.9, both are within the reach of 1 of a unit standing near -2.5, and neither
    // moves nor hits back.
    Monster* first = SpawnMonster("test/dummy", GROUP_X + 0.5f);
    Monster* second = SpawnMonster("test/dummy", GROUP_X + 0.6f);
    RunFrames(2);
    ASSERT_EQ(group->monsterInRange.size(), 2u);
    EXPECT_TRUE(unit->currentTarget == first);
    ASSERT_TRUE(RunUntil([&] { return first->Health() < first->MaxHealth(); }, 2));
    // The second monster is untouched although it is in reach, so any loss seen later comes from
    // after the change of target.
    EXPECT_EQ(second->Health(), second->MaxHealth());

    Kill(first);
    EXPECT_FALSE(unit->currentTarget);
    // Already inside the unit's reach: no new contact brings it, the group does.
    ASSERT_TRUE(RunUntil([&] { return second->Health() < second->MaxHealth(); }, 3));
    EXPECT_TRUE(unit->currentTarget == second);
    // assignTarget shows that the group made the choice, and the list below has dropped the dead
    // monster.
    EXPECT_TRUE(unit->assignTarget == second);
    EXPECT_EQ(group->monsterInRange.size(), 1u);
}

TEST_F(SummonUnitsTest, MonstersAttackTargetableUnitsAndIgnoreDrones) {
    SummonUnit* footman = RalliedFootman();
    ASSERT_NE(footman, nullptr);
    auto* drone = Summon<DroneSummonUnit>("test/drone");
    ASSERT_NE(drone, nullptr);
    EXPECT_FALSE(drone->CanBeTargeted());
    // Half a unit away, just inside the brute's reach of 0.6, so the two can fight without
    // walking.
    Monster* atFootman = SpawnMonster("test/brute", X(footman) + 0.5f);
    // Gives the footman time to take on the first brute, so that it is already busy when the
    // second one appears.
    RunFrames(5);
    // Under the drone, in its reach; the footman is busy and not sent to it.
    Monster* atDrone = SpawnMonster("test/brute", DRONE_X);
    RunFor(3);
    EXPECT_TRUE(atFootman->targetSummon == footman);
    EXPECT_LT(footman->Health(), footman->MaxHealth());
    EXPECT_FALSE(atDrone->targetSummon);
    EXPECT_EQ(drone->Health(), drone->MaxHealth());
    // Group points leave drones where they are.
    EXPECT_EQ(group->summonUnits.size(), 1u);
    EXPECT_FLOAT_EQ(X(drone), DRONE_X);
}

TEST_F(SummonUnitsTest, AKilledUnitIsSwitchedOffAndComesBackWhereItStartedAtFullHealth) {
    SummonUnit* unit = RalliedFootman();
    ASSERT_NE(unit, nullptr);
    // Leaves exactly 1 of 30 health: a badly hurt unit stays on the field and starts no respawn
    // countdown.
    unit->CharacterAttacked(unit->MaxHealth() - 1);
    RunFrames(2);
    EXPECT_TRUE(Active(unit));
    EXPECT_FALSE(slot->IsInvoking("RespawnUnit"));

    unit->CharacterAttacked(1);
    RunFrames(2);
    EXPECT_FALSE(Active(unit));
    EXPECT_TRUE(slot->IsInvoking("RespawnUnit"));
    // A fallen unit leaves the group at once, and it is listed again after its return below.
    EXPECT_TRUE(group->summonUnits.empty());

    ASSERT_TRUE(RunUntil([&] { return Active(unit); }, 3));
    // The tolerance is there because the unit sets off for the group point as soon as it is back.
    EXPECT_NEAR(X(unit), UNIT_START_X, 0.1f);
    EXPECT_EQ(unit->Health(), unit->unitStats->MaxHealth);
    EXPECT_FALSE(unit->isDead);
    EXPECT_EQ(group->summonUnits.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return unit->currentState == CharacterAnimationState::Idle; }, 3));
    EXPECT_NEAR(X(unit), GROUP_X, SummonUnit::ARRIVE_DISTANCE);
}

// Every fallen unit of a slot waits out one whole reload. Units that fell at different moments
// must not each leave a countdown behind that brings back whatever is down when it runs out.
TEST_F(SummonUnitsTest, AUnitThatFallsAgainWaitsAWholeReloadWhateverFellBefore) {
    // Built by hand because Summon insists on exactly one unit, and this skill places two.
    engine::GameObject* obj = engine::GameObject::Create("SummonSlot");
    obj->SetActive(false);
    slot = obj->AddComponent<SkillSlotSummon>();
    slot->assignSkillData = db().Get<SkillData>("test/pair");
    ASSERT_NE(slot->assignSkillData, nullptr);
    obj->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return slot->spawnedUnit.size() == 2u; }, 2));
    RunFrames(2);
    SummonUnit* first = slot->spawnedUnit[0]->GetComponent<SummonUnit>();
    SummonUnit* second = slot->spawnedUnit[1]->GetComponent<SummonUnit>();
    ASSERT_TRUE(first && second);
    // Equal to the SkillCooldown of test/pair; the two have to change together.
    const float reload = 2;
    // Kills the unit with one blow and tells whether it was switched off two frames later.
    auto fell = [&](SummonUnit* unit) {
        unit->CharacterAttacked(unit->MaxHealth());
        RunFrames(2);
        return !Active(unit);
    };

    ASSERT_TRUE(fell(first));
    // The falls lie half a second apart, so their reloads would also end half a second apart.
    RunFor(reload / 4);
    ASSERT_TRUE(fell(second));
    ASSERT_TRUE(RunUntil([&] { return Active(first) && Active(second); }, reload + 0.5f));
    // Now one unit falls alone, twice. A countdown left over from the staggered falls, or from the
    // round before, would bring it back too soon.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(fell(first));
        // Still down 1.8 s after the fall and back before about 2.3 s, so the wait was one full
        // reload of 2 s.
        RunFor(reload - 0.2f);
        EXPECT_FALSE(Active(first));
        EXPECT_TRUE(Active(second));
        ASSERT_TRUE(RunUntil([&] { return Active(first); }, 0.5f));
        EXPECT_EQ(first->Health(), first->unitStats->MaxHealth);
    }
}

TEST_F(SummonUnitsTest, ADronesKillingShotPicksTheNextTargetAheadOfTime) {
    struct Case {
        const char* name;
        bool withSecond;
    };
    for (const Case& c : {Case{"another monster left", true}, Case{"none left", false}}) {
        SCOPED_TRACE(c.name);
        auto* drone = Summon<DroneSummonUnit>("test/drone");
        ASSERT_NE(drone, nullptr);
        // Its 10 health equals the drone's attack of 10, so the first shot is already the killing
        // one.
        Monster* frail = SpawnMonster("test/frail", DRONE_X + 1.5f);
        Monster* other = c.withSecond ? SpawnMonster("test/dummy", DRONE_X + 2.5f) : nullptr;
        // Stops as soon as a shot exists, before it lands; the choice of the next target is
        // checked in that gap.
        ASSERT_TRUE(RunUntil([&] { return !world().FindObjectsOfType<Bullet>().empty(); }, 3));
        // The arrow is still in the air.
        EXPECT_EQ(frail->Health(), frail->MaxHealth());
        if (other) {
            EXPECT_TRUE(drone->currentTarget == other);
            EXPECT_EQ(drone->currentState, CharacterAnimationState::Attack);
        } else {
            EXPECT_FALSE(drone->currentTarget);
            EXPECT_EQ(drone->currentState, CharacterAnimationState::Idle);
        }
        DamageLedger::Reset();
        ASSERT_TRUE(RunUntil([&] { return frail->isDead; }, 3));
        // Exactly 10, one shot's worth: when the frail monster dies, nothing else has been hit
        // since the Reset.
        EXPECT_EQ(Dealt(), frail->MaxHealth());
        for (Monster* m : {frail, other})
            if (m) engine::Destroy(m->gameObject());
        engine::Destroy(slot->gameObject());
        engine::Destroy(drone->gameObject());
        RunFrames(1);
    }
}

// A shooting unit's spent shots are its to reuse: six kills, one shot each, leave one shot object
// beside the tower's own pool.
TEST_F(SummonUnitsTest, AShootingUnitReusesItsSpentShots) {
    for (const char* skill : {"test/drone", "test/archer"}) {
        SCOPED_TRACE(skill);
        SummonUnit* unit = Summon(skill);
        ASSERT_NE(unit, nullptr);
        // Read one frame after the summon, so for the archer this is close to its starting point.
        // The monsters then stand near -3.0, which is still within reach when the archer has moved
        // on to about -2.5.
        const float at = X(unit);
        DamageLedger::Reset();
        for (int i = 0; i < 6; ++i) {
            Monster* frail = SpawnMonster("test/frail", at + 1.5f);
            ASSERT_TRUE(RunUntil([&] { return frail->isDead; }, 4)) << "kill " << i;
            // Gives the spent shot time to be handed back before the next monster calls for one.
            RunFor(0.5f);
            engine::Destroy(frail->gameObject());
        }
        EXPECT_GE(DamageLedger::BySource().at(SKILL_ID).hits, 6);
        std::size_t shots = 0;
        // The search takes in spent shots too, and those belonging to the tower's own pool are
        // left out of the count. Six kills with a new bullet each would give 6 here instead of 1.
        for (Bullet* b : world().FindObjectsOfType<Bullet>(true))
            if (std::none_of(tower->bulletPool.begin(), tower->bulletPool.end(),
                             [b](const auto& ref) { return ref.RefersTo(b); }))
                ++shots;
        EXPECT_EQ(shots, 1u);
        engine::Destroy(slot->gameObject());
        engine::Destroy(unit->gameObject());
        RunFrames(1);
    }
}

TEST_F(SummonUnitsTest, AnExplosiveMineHurtsOnlyTheFirstOfTwoMonstersAndGivesNothingBack) {
    auto* mine = Summon<MineSkill>("test/mine");
    ASSERT_NE(mine, nullptr);
    Monster* first = SpawnMonster("test/dummy", BUILDING_X);
    Monster* second = SpawnMonster("test/dummy", BUILDING_X);
    // Both monsters stand on the same spot from the start, so both touch the mine; the damage goes
    // to the one that came first.
    RunFrames(2);
    EXPECT_TRUE(mine->isExploded);
    EXPECT_EQ(first->MaxHealth() - first->Health(), 7);
    EXPECT_EQ(second->Health(), second->MaxHealth());
    EXPECT_EQ(Dealt(), 7);
    // The countdown to the next mine begins with the explosion, while the spent mine is still
    // showing its effect.
    EXPECT_TRUE(slot->IsInvoking("RespawnUnit"));
    // The picture goes and the effect appears, but the mine itself stays active until the effect
    // has ended, which the wait below covers.
    EXPECT_FALSE(mine->mineImage->activeSelf());
    EXPECT_TRUE(mine->vfxObject->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !Active(mine); }, 1));
    // Nothing was drained, so leaving the mine gives nothing.
    for (Monster* m : {first, second}) EXPECT_FLOAT_EQ(m->characterStats.AutoRecoverHealth, 0);
}

TEST_F(SummonUnitsTest, ARespawnedBuildingStandsWhereItStood) {
    auto* mine = Summon<MineSkill>("test/mine");
    ASSERT_NE(mine, nullptr);
    const engine::Vec3 placed = mine->transform().position();
    EXPECT_EQ(placed, (engine::Vec3{BUILDING_X, GROUND_Y, 0}));
    Monster* monster = SpawnMonster("test/dummy", BUILDING_X);
    ASSERT_TRUE(RunUntil([&] { return !Active(mine); }, 2));
    // A dummy does not walk away, so if it were left there it would set off the new mine the
    // moment it returned.
    engine::Destroy(monster->gameObject());
    ASSERT_TRUE(RunUntil([&] { return Active(mine); }, 3));
    EXPECT_EQ(mine->transform().position(), placed);
    EXPECT_FALSE(mine->isExploded);
    EXPECT_TRUE(mine->mineImage->activeSelf());
    EXPECT_FALSE(mine->vfxObject->gameObject()->activeSelf());
    // And it works again.
    Monster* next = SpawnMonster("test/dummy", BUILDING_X);
    RunFrames(2);
    EXPECT_EQ(next->MaxHealth() - next->Health(), 7);
}

// A reload shorter than the explosion's effect brings the mine back while it is still shown.
TEST_F(SummonUnitsTest, AMineRespawnedBeforeItsEffectEndedIsArmedAgain) {
    auto* mine = Summon<MineSkill>("test/mine");
    ASSERT_NE(mine, nullptr);
    ASSERT_GT(mine->vfxObject->duration, 0.5f);
    // Cuts the reload from 2 s to about 0.2 s, less than the effect's length, which the line above
    // holds to more than 0.5 s.
    slot->ReduceCooldownTimer(1.8f, false);
    Monster* monster = SpawnMonster("test/dummy", BUILDING_X);
    RunFrames(2);
    ASSERT_TRUE(mine->isExploded);
    engine::Destroy(monster->gameObject());
    // The limit of 0.4 s ends before the effect would, so the mine must have come back while the
    // old effect was still running.
    ASSERT_TRUE(RunUntil([&] { return mine->mineImage->activeSelf(); }, 0.4f));
    // Past the moment the spent mine would have gone.
    RunFor(1);
    EXPECT_TRUE(Active(mine));
    EXPECT_FALSE(mine->isExploded);
    EXPECT_FALSE(mine->vfxObject->gameObject()->activeSelf());
    Monster* next = SpawnMonster("test/dummy", BUILDING_X);
    RunFrames(2);
    EXPECT_EQ(next->MaxHealth() - next->Health(), 7);
    EXPECT_TRUE(mine->isExploded);
}

TEST_F(SummonUnitsTest, WallsBurnEveryMonsterInsideAtEachBurnTick) {
    for (const char* skill : {"test/fire_wall", "test/thorn_wall"}) {
        SCOPED_TRACE(skill);
        DamageLedger::Reset();
        auto* wall = Summon<SummonBuilding>(skill);
        ASSERT_NE(wall, nullptr);
        std::vector<Monster*> monsters = {SpawnMonster("test/dummy", BUILDING_X - 0.2f),
                                          SpawnMonster("test/dummy", BUILDING_X + 0.2f)};
        // For each monster, the moments at which its health was seen to drop.
        std::vector<std::vector<double>> burns(monsters.size());
        std::vector<int> last(monsters.size(), 1000);
        // The condition stays false on purpose: RunUntil serves here as a way to look at the
        // monsters again and again for the full 2.2 s, and its result is not needed.
        RunUntil(
            [&] {
                for (std::size_t i = 0; i < monsters.size(); ++i) {
                    const int h = monsters[i]->Health();
                    if (h < last[i]) {
                        EXPECT_EQ(last[i] - h, 3);
                        burns[i].push_back(engine::Time::time());
                    }
                    last[i] = h;
                }
                return false;
            },
            2.2f);
        for (const auto& times : burns) {
            // Twice a second, for two seconds.
            ASSERT_GE(times.size(), 4u);
            ASSERT_LE(times.size(), 5u);
            for (std::size_t i = 1; i < times.size(); ++i)
                EXPECT_NEAR(times[i] - times[i - 1], BURN_TICK, 0.04);
        }
        // Five burns on each of the two monsters, for example, make 3 * 10 = 30. A burn missing
        // from the ledger, or credited twice, breaks the match.
        EXPECT_EQ(Dealt(), 3 * static_cast<int>(burns[0].size() + burns[1].size()));
        for (Monster* m : monsters) engine::Destroy(m->gameObject());
        engine::Destroy(slot->gameObject());
        engine::Destroy(wall->gameObject());
        RunFrames(1);
    }
}

TEST_F(SummonUnitsTest, AThornWallPushesAMonsterBackOnlyOnce) {
    auto* wall = Summon<ThornwallBuilding>("test/thorn_wall");
    ASSERT_NE(wall, nullptr);
    Monster* monster = SpawnMonster("test/walker", BUILDING_X + 1.5f);
    // Largest step to the right over a pass: a push moves it back, walking only forward.
    auto pass = [&](float seconds) {
        // Walking lowers x, so a step gives a positive difference just when the monster moved
        // back. Starting from 0 means that a pass without a push returns exactly 0.
        float previous = X(monster);
        float back = 0;
        RunUntil(
            [&] {
                back = std::max(back, X(monster) - previous);
                previous = X(monster);
                return false;
            },
            seconds);
        return back;
    };
    const float start = X(monster);
    EXPECT_GT(pass(4.5f), 0.0f);
    // The mark stays on the monster after the push, and the second pass shows that it is not
    // pushed again.
    EXPECT_TRUE(monster->characterGotPushed);
    // Pushed back PUSH_AMOUNT (0.5) over a second in which it did not walk.
    EXPECT_NEAR(start - X(monster), 4.5f - 1.0f - 0.5f, 0.1f);
    EXPECT_LT(X(monster), BUILDING_X - 1);
    EXPECT_TRUE(wall->monsterInRange.empty());

    // Puts the same monster back at its start. The jump itself is not taken for a push, because
    // pass reads the position anew when it begins.
    monster->transform().SetPosition({BUILDING_X + 1.5f, GROUND_Y, 0});
    EXPECT_EQ(pass(3.0f), 0.0f);
    EXPECT_LT(X(monster), BUILDING_X - 1);
}

TEST_F(SummonUnitsTest, APoisonMineDrainsRecoveryWhileAMonsterStandsOnIt) {
    auto* mine = Summon<MineSkill>("test/poison_mine");
    ASSERT_NE(mine, nullptr);
    Monster* monster = SpawnMonster("test/walker", BUILDING_X + 1.5f);
    // Remembered so that both the drain and its end can be measured against what this monster had
    // before.
    const float base = monster->characterStats.AutoRecoverHealth;
    // The walker starts 1.5 units from the mine and comes on at speed 1, so contact falls well
    // inside the 2 s.
    ASSERT_TRUE(RunUntil([&] { return monster->characterStats.AutoRecoverHealth != base; }, 2));
    EXPECT_FLOAT_EQ(monster->characterStats.AutoRecoverHealth, base - 5);
    EXPECT_LT(std::abs(X(monster) - BUILDING_X), 0.9f);
    const int health = monster->Health();
    // Compares for equality: stepping off must give back exactly what was taken, leaving no
    // remainder behind.
    ASSERT_TRUE(RunUntil([&] { return monster->characterStats.AutoRecoverHealth == base; }, 3));
    EXPECT_GT(std::abs(X(monster) - BUILDING_X), 0.7f);
    EXPECT_LT(monster->Health(), health);
    // This mine lacks the one-time explosion setting, so it stays in place and ready after the
    // monster has left.
    EXPECT_FALSE(mine->isExploded);
    EXPECT_TRUE(Active(mine));
    RunFor(1);
    EXPECT_FLOAT_EQ(monster->characterStats.AutoRecoverHealth, base);
    // The drain's damage counts for the mine's skill, and none came after it.
    EXPECT_EQ(Dealt(), monster->MaxHealth() - monster->Health());
}

TEST_F(SummonUnitsTest, LevelUpsRebuildUnitStatsFromTheBaseAndWidenWalls) {
    SummonUnit* unit = Summon("test/footman");
    ASSERT_NE(unit, nullptr);
    // Without this damage the check for full health after a level-up would prove little.
    unit->CharacterAttacked(10);
    // From a base of 30 health and 5 attack, level 1 gives 30 + 10 = 40 and 5 + 2 = 7. Level 2
    // gives 30 + 25 = 55 and 5 + 4 = 9, not the 65 and 11 that adding both entries would make.
    struct Level {
        int level, maxHealth, attack;
    };
    // Each level is the base plus that level's entry, at full health; the base stays.
    for (const Level& l : {Level{1, 40, 7}, Level{2, 55, 9}}) {
        slot->LevelUpSkill();
        EXPECT_EQ(unit->currentLevel, l.level);
        EXPECT_EQ(unit->MaxHealth(), l.maxHealth);
        EXPECT_EQ(unit->Health(), l.maxHealth);
        EXPECT_EQ(unit->Atk(), l.attack);
        EXPECT_EQ(unit->unitStats->MaxHealth, 30);
    }
    engine::Destroy(slot->gameObject());
    engine::Destroy(unit->gameObject());
    RunFrames(1);

    auto* wall = Summon<SummonBuilding>("test/fire_wall");
    ASSERT_NE(wall, nullptr);
    engine::GameObject* flames = wall->upscaleObjects.at(0);
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        slot->LevelUpSkill();
        // The base skill sets no radius, so it must come from the level's entry. Without this
        // check the width could match a radius of 0 and prove nothing.
        ASSERT_GT(wall->characterStats.AOERadius, 0);
        EXPECT_FLOAT_EQ(wall->boxCollider->size.x, wall->characterStats.AOERadius);
        // The wall grows in width alone; its height is the same at both levels.
        EXPECT_FLOAT_EQ(wall->boxCollider->size.y, 2);
        // Scaled to this level's extra, not to the sum of all levels'.
        EXPECT_FLOAT_EQ(flames->transform().localScale().x,
                        1 + wall->characterStats.ExtraObjectScale.x);
        // The level entries hold no attack, and the building's own data must keep the base value
        // of 3.
        EXPECT_EQ(wall->buildingData.Attack, 3);
    }
}

}  // namespace
