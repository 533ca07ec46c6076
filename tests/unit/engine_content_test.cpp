/*
 * Exercises the content database from JSON text to live objects. The fixture registers test
 * components and asset types under the names the JSON uses; tests then load files from memory or
 * from a fixture folder, and look at the problems found, the assets read and the objects built
 * from templates and scenes. Loading has two modes, a full load and one that reads on demand, and
 * several tests run both and require the same trees, problems or fields. The dump and path helpers
 * turn trees into text, so that builds living in different databases or worlds can be compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Effect.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/physics/BoxCollider.h"

namespace content_test {

using namespace engine;
using namespace engine::content;

// The numbers count as much as the names: content may give an Altitude either way, so 1 and "Fly"
// read the same, while 7 is reported as an unknown value.
enum class Altitude { Ground = 0, Fly = 1 };

// The parameter is unused; its type alone picks this overload. The table is a function static, so
// the returned reference stays valid, and its first string is the name shown in messages such as
// "unknown Altitude 'Flyy'".
inline const EnumInfo<Altitude>& DescribeEnum(Altitude) {
    static const EnumInfo<Altitude> info{"Altitude",
                                         {{"Ground", Altitude::Ground}, {"Fly", Altitude::Fly}}};
    return info;
}

// Nested in MonsterInfo as a list element. As Kind is required, an entry {"Amount": 1} is reported
// at the entry itself, /data/Rewards/0, because there is no Kind value to point at.
struct Reward {
    std::string Kind;
    int Amount = 0;
    static void Describe(Schema<Reward>& s) {
        s.Field("Kind", &Reward::Kind).Required();
        s.Field("Amount", &Reward::Amount).Min(0);
    }
};

// Gathers scalars, an enum, lists, vectors, a colour, nested records and a template reference in
// one record, so that the bad-input cases have a field of each sort to aim at. A field added here
// should also join the name list in WrongTypesEverywhereAreReported.
struct MonsterInfo {
    std::string Name;
    int MaxHealth = 10;
    float Speed = 1;
    double Weight = 0;
    bool Flying = false;
    Altitude Kind = Altitude::Ground;
    std::vector<int> Waves;
    std::vector<Altitude> Kinds;
    Vec2 Size;
    Vec3 Offset;
    Color Tint;
    std::vector<Reward> Rewards;
    TemplateRef Prefab;
    static void Describe(Schema<MonsterInfo>& s) {
        s.Field("Name", &MonsterInfo::Name).Required().NonEmpty();
        s.Field("MaxHealth", &MonsterInfo::MaxHealth).Min(1).Max(100000);
        // The schema default 2.5 deliberately differs from the member's initial 1, so a test can
        // tell which of the two a Speed that was not given ends up with.
        s.Field("Speed", &MonsterInfo::Speed).Min(0).Default(2.5f);
        s.Field("Weight", &MonsterInfo::Weight);
        s.Field("Flying", &MonsterInfo::Flying);
        s.Field("Kind", &MonsterInfo::Kind);
        // On a list, the minimum holds for the elements and not for the length: [1, -1] is
        // reported at /data/Waves/1.
        s.Field("Waves", &MonsterInfo::Waves).Min(0);
        s.Field("Kinds", &MonsterInfo::Kinds);
        s.Field("Size", &MonsterInfo::Size);
        s.Field("Offset", &MonsterInfo::Offset);
        s.Field("Tint", &MonsterInfo::Tint);
        s.Field("Rewards", &MonsterInfo::Rewards);
        s.Field("Prefab", &MonsterInfo::Prefab);
    }
};

// Refers to other assets in three forms: a plain pointer, an AssetRef and a list of pointers. In
// JSON each is written as an id, and after loading they hold the very objects that Get returns for
// those ids.
struct LevelInfo {
    int LevelId = 0;
    const MonsterInfo* Boss = nullptr;
    AssetRef<MonsterInfo> Elite;
    std::vector<const MonsterInfo*> Monsters;
    static void Describe(Schema<LevelInfo>& s) {
        s.Field("LevelId", &LevelInfo::LevelId).Required();
        s.Field("Boss", &LevelInfo::Boss);
        s.Field("Elite", &LevelInfo::Elite);
        s.Field("Monsters", &LevelInfo::Monsters);
    }
};

class Hitbox : public Behaviour {
public:
    float radius = 0;
    static void Describe(Schema<Hitbox>& s) {
        // Required, so a template that lists a Hitbox without a radius gets a problem at the
        // component, for example /components/1, and not at a radius pointer.
        s.Field("radius", &Hitbox::radius).Required().Min(0);
    }
};

// Remembers what its fields held when it woke.
class Shooter : public Behaviour {
public:
    float speed = 1;
    Altitude altitude = Altitude::Ground;
    std::string label;
    // Object and component references are authored as paths such as "Body/Tip". For a component,
    // the path names the object that carries it, and an object without that component is a problem
    // of its own.
    Transform* firePoint = nullptr;
    GameObject* body = nullptr;
    BoxCollider* hitbox = nullptr;
    WeakRef<Hitbox> hitArea;
    std::vector<Transform*> waypoints;
    const MonsterInfo* info = nullptr;
    TemplateRef bullet;

    // The schema refuses a speed below 0, so -1 can only mean that Awake has not run. FieldsOf
    // prints it, which is how inactive copies show up as "awake -1".
    float awakeSpeed = -1;
    Transform* awakeFirePoint = nullptr;
    const MonsterInfo* awakeInfo = nullptr;
    std::size_t awakeWaypoints = 0;
    int awakeCount = 0;

    // Copies the fields at the moment of waking, so a test can tell values written before Awake
    // from values written after it. The count also exposes an object that wakes twice, or one that
    // wakes while inactive.
    void Awake() override {
        ++awakeCount;
        awakeSpeed = speed;
        awakeFirePoint = firePoint;
        awakeInfo = info;
        awakeWaypoints = waypoints.size();
    }

    static void Describe(Schema<Shooter>& s) {
        s.Field("speed", &Shooter::speed).Min(0);
        s.Field("altitude", &Shooter::altitude);
        s.Field("label", &Shooter::label);
        s.Field("firePoint", &Shooter::firePoint);
        s.Field("body", &Shooter::body);
        s.Field("hitbox", &Shooter::hitbox);
        s.Field("hitArea", &Shooter::hitArea);
        s.Field("waypoints", &Shooter::waypoints);
        s.Field("info", &Shooter::info);
        s.Field("bullet", &Shooter::bullet);
    }
};

class HeavyShooter : public Shooter {
public:
    int armor = 0;
    static void Describe(Schema<HeavyShooter>& s) {
        // Brings in Shooter's fields together with their limits: "speed": -1 on a HeavyShooter is
        // reported as "must be at least 0", just as on a Shooter.
        s.Inherit<Shooter>();
        s.Field("armor", &HeavyShooter::armor).Min(0);
    }
};

class ContentTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same names are registered again and again,
    // and Register has to accept that. The strings are what content writes as "type", and the
    // asset names also appear in messages such as "duplicate TestMonster id 'm'".
    void SetUp() override {
        RegisterEngineComponents();
        ComponentRegistry::Register<Hitbox>("Hitbox");
        ComponentRegistry::Register<Shooter>("Shooter");
        ComponentRegistry::Register<HeavyShooter>("HeavyShooter");
        AssetRegistry::Register<MonsterInfo>("TestMonster");
        AssetRegistry::Register<LevelInfo>("TestLevel");
    }

    // Uses a fresh database for each call, so ids and problems of one case cannot reach the next.
    // The load's result is ignored because callers expect bad files, and the problems are returned
    // by value since the database ends here.
    std::vector<Problem> ProblemsOf(const std::map<std::string, std::string>& files) {
        ContentDatabase db;
        db.LoadFromMemory(files);
        return db.problems();
    }

    static std::string Fixture(const std::string& name) {
        return std::string(BRINDLE_FIXTURES_DIR) + "/content/" + name;
    }
};

}  // namespace content_test

namespace engine::content {
// Has to stay in Problem's own namespace: gtest finds PrintTo through the argument's type, and a
// failed comparison then shows file, pointer and message as text.
void PrintTo(const Problem& p, std::ostream* os) {
    *os << p.ToString();
}
}  // namespace engine::content

namespace content_test {

// A valid monster asset around `data`.
std::string Monster(const std::string& data) {
    // The comma is added only when there is data to follow. Monster("") holds just {"Name": "M"},
    // and passing "MaxHealth": 0 gives {"Name": "M", "MaxHealth": 0}. The id is "m" each time, so
    // two of these in one load are duplicates.
    return R"({"type": "TestMonster", "id": "m", "data": {"Name": "M")" +
           (data.empty() ? "" : ", " + data) + "}}";
}

// One small set of files with a single fault in it, and the one problem it must give.
struct BadCase {
    const char* label;
    std::map<std::string, std::string> files;
    Problem expected;
};

TEST_F(ContentTest, EachBadInputNamesFilePointerAndReason) {
    const std::string a = "assets/a.json";
    const std::string t = "templates/t.json";
    // The pointers follow a pattern. A bad value is named by its own place, down to the list
    // index; an unknown field by its key, escaped; a missing field by the object that lacks it. In
    // the base cycle, a is based on b and b on a; one problem comes out, placed in b.json, where
    // the chain leads back to a.
    const std::vector<BadCase> cases = {
        {"string for int",
         {{a, Monster(R"("MaxHealth": "x")")}},
         {a, "/data/MaxHealth", "expected an integer"}},
        {"fraction for int",
         {{a, Monster(R"("MaxHealth": 1.5)")}},
         {a, "/data/MaxHealth", "expected an integer"}},
        {"int beyond int",
         {{a, Monster(R"("MaxHealth": 30000000000)")}},
         {a, "/data/MaxHealth", "number out of range"}},
        {"below min",
         {{a, Monster(R"("MaxHealth": 0)")}},
         {a, "/data/MaxHealth", "must be at least 1"}},
        {"above max",
         {{a, Monster(R"("MaxHealth": 100001)")}},
         {a, "/data/MaxHealth", "must be at most 100000"}},
        {"float beyond float",
         {{a, Monster(R"("Speed": 1e300)")}},
         {a, "/data/Speed", "number out of range"}},
        {"bool as number",
         {{a, Monster(R"("Flying": 1)")}},
         {a, "/data/Flying", "expected true or false"}},
        {"unknown field",
         {{a, Monster(R"("speedd": 2)")}},
         {a, "/data/speedd", "unknown field 'speedd'"}},
        {"missing required",
         {{a, R"({"type": "TestMonster", "id": "m", "data": {}})"}},
         {a, "/data", "missing required field 'Name'"}},
        {"empty string",
         {{a, R"({"type": "TestMonster", "id": "m", "data": {"Name": ""}})"}},
         {a, "/data/Name", "must not be empty"}},
        {"enum name",
         {{a, Monster(R"("Kind": "Flyy")")}},
         {a, "/data/Kind", "unknown Altitude 'Flyy'"}},
        {"enum number",
         {{a, Monster(R"("Kind": 7)")}},
         {a, "/data/Kind", "unknown Altitude value 7"}},
        {"enum type",
         {{a, Monster(R"("Kinds": ["Fly", true])")}},
         {a, "/data/Kinds/1", "expected a Altitude name or number"}},
        {"list element",
         {{a, Monster(R"("Waves": [1, "x"])")}},
         {a, "/data/Waves/1", "expected an integer"}},
        {"list element min",
         {{a, Monster(R"("Waves": [1, -1])")}},
         {a, "/data/Waves/1", "must be at least 0"}},
        {"list itself", {{a, Monster(R"("Waves": 3)")}}, {a, "/data/Waves", "expected an array"}},
        {"vec2 length",
         {{a, Monster(R"("Size": [1, 2, 3])")}},
         {a, "/data/Size", "expected a vector [x, y]"}},
        {"vec3 element",
         {{a, Monster(R"("Offset": [1, null])")}},
         {a, "/data/Offset/1", "expected a number"}},
        {"vec object key",
         {{a, Monster(R"("Offset": {"x": 1, "y": 2, "w": 3})")}},
         {a, "/data/Offset/w", "unknown field 'w'"}},
        {"colour hex",
         {{a, Monster(R"("Tint": "#12345")")}},
         {a, "/data/Tint", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\""}},
        {"colour range",
         {{a, Monster(R"("Tint": [2, 0, 0])")}},
         {a, "/data/Tint/0", "colour components go from 0 to 1"}},
        {"nested record",
         {{a, Monster(R"("Rewards": [{"Amount": 1}])")}},
         {a, "/data/Rewards/0", "missing required field 'Kind'"}},
        {"pointer escaping",
         {{a, Monster(R"("a/b~c": 1)")}},
         {a, "/data/a~1b~0c", "unknown field 'a/b~c'"}},
        {"unknown asset type",
         {{a, R"({"type": "Monstre", "id": "m"})"}},
         {a, "/type", "unknown asset type 'Monstre'"}},
        {"asset id",
         {{a, R"({"type": "TestMonster", "id": "", "data": {"Name": "M"}})"}},
         {a, "/id", "expected a non-empty string"}},
        {"asset list entry", {{a, "[3]"}}, {a, "/0", "expected an object"}},
        {"duplicate id",
         {{a, "[" + Monster("") + "," + Monster("") + "]"}},
         {a, "/1/id", "duplicate TestMonster id 'm'"}},
        {"dangling asset",
         {{a, R"({"type": "TestLevel", "id": "l", "data": {"LevelId": 1, "Boss": "goblinn"}})"}},
         {a, "/data/Boss", "dangling reference 'goblinn' (no TestMonster with that id)"}},
        {"dangling template in asset",
         {{a, Monster(R"("Prefab": "monsters/goblinn")")}},
         {a, "/data/Prefab", "dangling reference 'templates/monsters/goblinn'"}},
        {"unknown component type",
         {{t, R"({"components": [{"type": "Monstre"}]})"}},
         {t, "/components/0/type", "unknown component type 'Monstre'"}},
        {"component without type",
         {{t, R"({"components": [{"radius": 1}]})"}},
         {t, "/components/0", "missing required field 'type'"}},
        {"required component field",
         {{t, R"({"components": [{"type": "Shooter"}, {"type": "Hitbox"}]})"}},
         {t, "/components/1", "missing required field 'radius'"}},
        {"component field",
         {{t, R"({"components": [{"type": "CircleCollider", "radius": "big"}]})"}},
         {t, "/components/0/radius", "expected a number"}},
        {"inherited field",
         {{t, R"({"components": [{"type": "HeavyShooter", "speed": -1}]})"}},
         {t, "/components/0/speed", "must be at least 0"}},
        {"enabled flag",
         {{t, R"({"components": [{"type": "Shooter", "enabled": 0}]})"}},
         {t, "/components/0/enabled", "expected true or false"}},
        {"child field",
         {{t, R"({"children": [{"name": "A", "position": [0, "up"]}]})"}},
         {t, "/children/0/position/1", "expected a number"}},
        {"object field", {{t, R"({"color": 1})"}}, {t, "/color", "unknown field 'color'"}},
        {"object path",
         {{t,
           R"({"components": [{"type": "Shooter", "firePoint": "Body/Nope"}], "children": [{"name": "Body"}]})"}},
         {t, "/components/0/firePoint", "no object at 'Body/Nope'"}},
        {"component on path",
         {{t,
           R"({"components": [{"type": "Shooter", "hitbox": "Body"}], "children": [{"name": "Body"}]})"}},
         {t, "/components/0/hitbox", "object 'Body' has no BoxCollider"}},
        {"dangling template",
         {{t, R"({"components": [{"type": "Shooter", "bullet": "monsters/goblinn"}]})"}},
         {t, "/components/0/bullet", "dangling reference 'templates/monsters/goblinn'"}},
        {"dangling base",
         {{t, R"({"base": "monsters/nope"})"}},
         {t, "/base", "dangling reference 'templates/monsters/nope'"}},
        {"base cycle",
         {{"templates/a.json", R"({"base": "b"})"}, {"templates/b.json", R"({"base": "a"})"}},
         {"templates/b.json", "/base", "template 'templates/a' is based on itself"}},
        {"scene member",
         {{"scenes/S.json", R"({"object": []})"}},
         {"scenes/S.json", "/object", "unknown field 'object'"}},
        {"scene template",
         {{"scenes/S.json", R"({"objects": [{"template": "nope"}]})"}},
         {"scenes/S.json", "/objects/0/template", "dangling reference 'templates/nope'"}},
        {"scene path",
         {{"scenes/S.json",
           R"({"objects": [{"components": [{"type": "Shooter", "body": "Nowhere"}]}]})"}},
         {"scenes/S.json", "/objects/0/components/0/body", "no object at 'Nowhere'"}},
        {"outside the layout",
         {{"misc/x.json", "{}"}},
         {"misc/x.json", "", "not a .json file under assets/, templates/ or scenes/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Compares the whole list and not just its first entry, so a case also fails when its
        // fault sets off a second, follow-up problem.
        EXPECT_EQ(ProblemsOf(c.files), std::vector<Problem>{c.expected});
    }
}

TEST_F(ContentTest, ReportsEveryProblemOfAFile) {
    const std::string doc = R"({"type": "TestMonster", "id": "m", "data": {
        "MaxHealth": "lots", "Speed": -2, "Kind": "Walk", "Waves": [1, 2.5, "x"], "speedd": 1}})";
    // The order is part of the check. Problems of given keys come sorted by key and not as
    // written, with upper case before lower case, so "speedd" follows "Waves". Missing fields come
    // after them. Both bad Waves entries are listed, so reading goes on past the first bad
    // element.
    const std::vector<Problem> expected = {
        {"assets/m.json", "/data/Kind", "unknown Altitude 'Walk'"},
        {"assets/m.json", "/data/MaxHealth", "expected an integer"},
        {"assets/m.json", "/data/Speed", "must be at least 0"},
        {"assets/m.json", "/data/Waves/1", "expected an integer"},
        {"assets/m.json", "/data/Waves/2", "expected an integer"},
        {"assets/m.json", "/data/speedd", "unknown field 'speedd'"},
        {"assets/m.json", "/data", "missing required field 'Name'"},
    };
    EXPECT_EQ(ProblemsOf({{"assets/m.json", doc}}), expected);
}

TEST_F(ContentTest, MalformedJsonGivesTheParserPosition) {
    // The stray word stands on the third line of the text, which is the line the message must
    // name. The second file is valid and must add no problem of its own.
    auto problems = ProblemsOf({{"assets/a.json", "{\n  \"type\": \"TestMonster\",\n  oops\n}"},
                                {"assets/b.json", Monster("")}});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "assets/a.json");
    // A file that does not parse has no document to point into, so the pointer is empty.
    EXPECT_EQ(problems[0].pointer, "");
    // rfind with position 0 can only match at the very start, which makes this a "starts with"
    // test. The column and the rest of the parser's wording are left open.
    EXPECT_EQ(problems[0].message.rfind("malformed JSON: parse error at line 3, column", 0), 0u)
        << problems[0].message;
}

TEST_F(ContentTest, AssetsResolveAcrossFilesAndDefaultsApply) {
    ContentDatabase db;
    // A failed load prints its problems, since a bare "false" would not tell which fixture file is
    // at fault.
    ASSERT_TRUE(db.LoadDirectory(Fixture("good"))) << ::testing::PrintToString(db.problems());
    auto* goblin = db.Get<MonsterInfo>("goblin");
    auto* bat = db.Get<MonsterInfo>("bat");
    auto* level = db.Get<LevelInfo>("level1");
    // Must be an ASSERT: the lines below dereference all three pointers.
    ASSERT_TRUE(goblin && bat && level);
    // Ids are looked up within a type. "level1" exists, but as a LevelInfo, so asking for a
    // MonsterInfo of that id gives null and not a wrongly typed pointer.
    EXPECT_EQ(db.Get<MonsterInfo>("level1"), nullptr);
    EXPECT_EQ(goblin->Kind, Altitude::Ground);
    EXPECT_EQ(bat->Kind, Altitude::Fly);  // given as a number
    EXPECT_FLOAT_EQ(goblin->Speed, 2.5f);
    EXPECT_EQ(goblin->MaxHealth, 30);
    // An alpha byte of 128 is divided by 255, giving about 0.502 and not exactly one half.
    EXPECT_NEAR(goblin->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(bat->Offset, Vec3(1, 2, 0));
    ASSERT_EQ(bat->Rewards.size(), 1u);
    EXPECT_EQ(bat->Rewards[0].Amount, 5);
    EXPECT_EQ(bat->Prefab.id, "monsters/orc");
    // Compares addresses, not contents: a reference leads to the database's own object and not to
    // a copy of it.
    EXPECT_EQ(level->Boss, bat);
    EXPECT_EQ(level->Elite.get(), goblin);
    EXPECT_EQ(level->Monsters, (std::vector<const MonsterInfo*>{goblin, bat}));
    // The list is not sorted by id, since goblin comes before bat.
    EXPECT_EQ(db.All<MonsterInfo>(), (std::vector<MonsterInfo*>{goblin, bat}));
    // The way back from an object to its id. The type is passed along because ids are kept per
    // type.
    EXPECT_EQ(db.IdOf(typeid(MonsterInfo), bat), "bat");
}

TEST_F(ContentTest, InstantiateWritesFieldsAndReferencesBeforeAwake) {
    ContentDatabase db;
    ASSERT_TRUE(db.LoadDirectory(Fixture("good"))) << ::testing::PrintToString(db.problems());
    // Instantiate is not handed a world, so the tests that build objects make one first. Keep that
    // order.
    World world;
    GameObject* orc = db.Instantiate("monsters/orc", Vec3(4, 1, 0));
    ASSERT_NE(orc, nullptr);
    EXPECT_TRUE(orc->activeInHierarchy());
    EXPECT_EQ(orc->name(), "orc");
    EXPECT_EQ(orc->tag(), "Monster");
    EXPECT_EQ(orc->transform().position(), Vec3(4, 1, 0));
    EXPECT_EQ(orc->transform().localScale(), Vec3(2, 2, 0));

    auto* shooter = orc->GetComponent<Shooter>();
    ASSERT_NE(shooter, nullptr);
    Transform* firePoint = orc->transform().Find("FirePoint");
    ASSERT_NE(firePoint, nullptr);
    EXPECT_EQ(firePoint->localPosition(), Vec3(1, 0.5f, 0));
    // The derived template overrides speed and info; the base's references still resolve.
    EXPECT_EQ(shooter->awakeCount, 1);
    // Awake saw 3, the derived template's speed, so the layers were merged and written before the
    // object woke. A write after Awake would leave the initial 1 here.
    EXPECT_FLOAT_EQ(shooter->awakeSpeed, 3);
    EXPECT_EQ(shooter->awakeFirePoint, firePoint);
    EXPECT_EQ(shooter->awakeInfo, db.Get<MonsterInfo>("bat"));
    EXPECT_EQ(shooter->altitude, Altitude::Ground);
    EXPECT_EQ(shooter->body, firePoint->parent()->gameObject());
    EXPECT_EQ(shooter->hitArea.Get(), orc->GetComponent<Hitbox>());
    EXPECT_EQ(shooter->bullet.id, "effects/spark");
    EXPECT_FLOAT_EQ(orc->GetComponent<Hitbox>()->radius, 0.5f);

    Transform* club = orc->transform().Find("Club");
    ASSERT_NE(club, nullptr);
    // Find also returns inactive children: Club is switched off in the template and is still found
    // by name.
    EXPECT_FALSE(club->gameObject()->activeSelf());
    auto* box = shooter->body->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vec2(1, 2));

    // A child made from another template resolves that template's paths from its own root.
    Transform* aura = orc->transform().Find("Aura");
    ASSERT_NE(aura, nullptr);
    auto* auraShooter = aura->gameObject()->GetComponent<Shooter>();
    ASSERT_NE(auraShooter, nullptr);
    EXPECT_EQ(auraShooter->firePoint, aura->Find("Glow"));
    EXPECT_FALSE(auraShooter->enabled());
    auto* effect = aura->gameObject()->GetComponent<Effect>();
    ASSERT_NE(effect, nullptr);
    // Effect is not registered by this fixture directly; it comes with the engine components. Its
    // enum field is read by name or number like the test's own Altitude.
    EXPECT_EQ(effect->stopAction, Effect::StopAction::Disable);
    EXPECT_FLOAT_EQ(effect->duration, 0.5f);

    // Starts capturing only now, so the text found below must come from the failed Instantiate. An
    // unknown id gives null and a log line naming the id, not a crash.
    LogCapture log;
    EXPECT_EQ(db.Instantiate("monsters/nope"), nullptr);
    EXPECT_TRUE(log.Contains("monsters/nope"));
}

TEST_F(ContentTest, InstantiateUnderParentAndInactiveTemplate) {
    ContentDatabase db;
    // The template root itself is inactive, which puts off waking but must not put off the writing
    // of its fields.
    ASSERT_TRUE(db.LoadFromMemory(
        {{"templates/hidden.json",
          R"({"active": false, "components": [{"type": "Shooter", "speed": 4}]})"}}));
    World world;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* hidden = db.Instantiate("hidden", parent);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->parent(), parent);
    EXPECT_FALSE(hidden->activeSelf());
    auto* shooter = hidden->GetComponent<Shooter>();
    // Not awake yet, although the component exists and its speed is already set.
    EXPECT_EQ(shooter->awakeCount, 0);
    // Switching the object on is what wakes it. Awake then sees 4, the authored speed, and not the
    // initial 1.
    hidden->SetActive(true);
    EXPECT_FLOAT_EQ(shooter->awakeSpeed, 4);
}

TEST_F(ContentTest, BuildSceneResolvesScenePathsAndValues) {
    ContentDatabase db;
    ASSERT_TRUE(db.LoadDirectory(Fixture("good"))) << ::testing::PrintToString(db.problems());
    World world;
    ASSERT_TRUE(db.BuildScene("Gameplay", world.activeScene()));
    GameObject* boss = world.activeScene().Find("Boss");
    GameObject* sky = world.activeScene().Find("Sky");
    GameObject* ground = world.activeScene().Find("Ground");
    ASSERT_TRUE(boss && sky && ground);
    EXPECT_EQ(boss->transform().position(), Vec3(5, 0, 0));
    auto* shooter = boss->GetComponent<Shooter>();
    ASSERT_NE(shooter, nullptr);
    // The two waypoints are other objects of the scene, so both had to exist, and the paths to
    // them had to be resolved, before Boss woke.
    EXPECT_EQ(shooter->awakeWaypoints, 2u);
    EXPECT_EQ(shooter->waypoints,
              (std::vector<Transform*>{&sky->transform(), &ground->transform()}));
    EXPECT_EQ(shooter->label, "boss");
    EXPECT_FLOAT_EQ(shooter->speed, 3);  // from the template under the scene's override
    EXPECT_EQ(shooter->firePoint, boss->transform().Find("FirePoint"));

    Vec3 spawn;
    EXPECT_TRUE(db.ReadSceneValue("Gameplay", "SpawnPoint", spawn));
    EXPECT_EQ(spawn, Vec3(10, 0, 0));
    LogCapture log;
    // 7 is a marker: the read below must fail and leave the variable as it was.
    float groundY = 7;
    // The fixture loaded without a problem although GroundY is not a number. A scene value has no
    // declared type until someone reads it, so the mismatch shows only here, as a false result and
    // a log line.
    EXPECT_FALSE(db.ReadSceneValue("Gameplay", "GroundY", groundY));
    EXPECT_FLOAT_EQ(groundY, 7);
    EXPECT_TRUE(log.Contains("scenes/Gameplay.json: /values/GroundY: expected a number"));
    EXPECT_FALSE(db.BuildScene("Nowhere", world.activeScene()));
}

TEST_F(ContentTest, CheckPrintsEveryProblemAndACount) {
    std::ostringstream out;
    // The result is the number of problems, here four in the assets file and three in the
    // template.
    EXPECT_EQ(Check(Fixture("bad"), out), 7);
    // The text is compared whole, order included. Within the goblin's component the path problem
    // comes first, then the template reference, then the asset reference, which is neither
    // alphabetical nor the order of Shooter's Describe.
    EXPECT_EQ(out.str(),
              "assets/monsters.json: /0/data/MaxHealth: must be at least 1\n"
              "assets/monsters.json: /0/data/speedd: unknown field 'speedd'\n"
              "assets/monsters.json: /0/data: missing required field 'Name'\n"
              "assets/monsters.json: /1/type: unknown asset type 'Monstre'\n"
              "templates/goblin.json: /components/0/firePoint: no object at 'Hand'\n"
              "templates/goblin.json: /components/0/bullet: dangling reference "
              "'templates/monsters/goblinn'\n"
              "templates/goblin.json: /components/0/info: dangling reference 'goblinn' (no "
              "TestMonster with that id)\n"
              "2 files checked, 7 problems\n");

    std::ostringstream missing;
    // A folder that does not exist counts as one problem. Returning 0 would make a mistyped path
    // look like content without faults.
    EXPECT_EQ(Check(Fixture("nowhere"), missing), 1);
    EXPECT_NE(missing.str().find("no such content directory"), std::string::npos);
}

// A record type that contains itself, to push nesting through the schema.
struct Tree {
    // A std::vector member may name a type that is still incomplete, as Tree is at this point; a
    // plain Tree member could not.
    std::vector<Tree> Kids;
    static void Describe(Schema<Tree>& s) { s.Field("Kids", &Tree::Kids); }
};

// Repeat("[", 3) gives "[[[", and a count of 0 or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Loads hostile content, then builds whatever did load; nothing may crash.
// A template or scene tree as text: every prop, component layer (with its fields) and child.
void DumpNode(const TemplateNode& n, std::ostringstream& out) {
    // Writes the node's own properties, its components, then its children inside the same braces.
    // The braces keep nesting apart: a child of a child does not read like two siblings.
    const NodeProps& p = n.props;
    out << "{" << p.name << "|" << p.tag << "|" << p.active << "|" << p.position.x << ","
        << p.position.y << "," << p.position.z << "|" << p.rotation << "|" << p.scale.x << ","
        << p.scale.y << "," << p.scale.z;
    for (const auto& c : n.components) {
        // A "?" marks a component whose type was not found. The enabled flag has three states,
        // "on", "off" and "-" for not said, because a layer that says nothing differs from one
        // that says true.
        out << " [" << c.typeName << (c.type ? "" : "?") << " "
            << (c.enabled ? (*c.enabled ? "on" : "off") : "-");
        // Layers are written in order, since a later one overrides an earlier one. Each carries
        // the file and pointer it came from, so two trees with equal values but different origins
        // still differ. Fields may be null, while file and pointer are dereferenced and must not
        // be.
        for (const auto& l : c.layers)
            out << " (" << *l.file << *l.pointer << " " << static_cast<int>(l.scope) << " "
                << l.anchorUp << l.own << l.first << " " << (l.fields ? l.fields->dump() : "")
                << ")";
        out << "]";
    }
    for (const auto& child : n.children) DumpNode(child, out);
    out << "}";
}

// Null becomes "none", so a template that neither database can deliver compares equal, and one
// that only a single side lacks does not.
std::string Dump(const TemplateNode* n) {
    if (!n) return "none";
    std::ostringstream out;
    DumpNode(*n, out);
    return out.str();
}

// Reading on demand builds what a full load builds: the same templates and scenes, node for node.
void ExpectSameTrees(const ContentDatabase& all, const ContentDatabase& onDemand) {
    // Asked one by one before any listing, so that each is read from its own lookup.
    for (const auto& id : all.TemplateIds())
        EXPECT_EQ(Dump(onDemand.FindTemplate(id)), Dump(all.FindTemplate(id))) << id;
    for (const auto& name : all.SceneNames()) {
        // Asked before the scene's tree is fetched, so a database reading on demand has to know of
        // the scene before it has used it.
        EXPECT_TRUE(onDemand.HasScene(name)) << name;
        EXPECT_EQ(Dump(onDemand.FindSceneRoot(name)), Dump(all.FindSceneRoot(name))) << name;
    }
    // The listings are compared last, as asking for them earlier could get everything read and
    // hide a fault in the single lookups above.
    EXPECT_EQ(onDemand.TemplateIds(), all.TemplateIds());
    EXPECT_EQ(onDemand.SceneNames(), all.SceneNames());
    // Only the counts can be compared: the pointers belong to two different databases.
    EXPECT_EQ(onDemand.All<MonsterInfo>().size(), all.All<MonsterInfo>().size());
    EXPECT_EQ(onDemand.fileCount(), all.fileCount());
}

void ExpectSameTrees(const std::map<std::string, std::string>& files) {
    ContentDatabase all;
    ContentDatabase onDemand;
    // Reading on demand logs problems as it meets them, and callers pass broken content on
    // purpose. The capture has to last through the comparison, where most of that reading takes
    // place.
    LogCapture quiet;
    all.LoadFromMemory(files, LoadMode::Everything);
    onDemand.LoadFromMemory(files, LoadMode::OnDemand);
    ExpectSameTrees(all, onDemand);
}

void LoadAndBuild(const std::map<std::string, std::string>& files,
                  LoadMode mode = LoadMode::Everything) {
    ContentDatabase db;
    db.LoadFromMemory(files, mode);
    // Checks the form of what was reported by the load itself: the file is one of those given, and
    // the pointer is empty or starts with a slash. With LoadMode::OnDemand, problems found by the
    // building below come too late for this loop.
    for (const auto& p : db.problems()) {
        EXPECT_TRUE(files.count(p.file)) << p.ToString();
        EXPECT_TRUE(p.pointer.empty() || p.pointer[0] == '/') << p.ToString();
    }
    World world;
    LogCapture quiet;
    // Failures are expected here and the results are ignored; what counts is getting to the end of
    // the function.
    for (const auto& id : db.TemplateIds()) db.Instantiate(id);
    for (const auto& name : db.SceneNames()) db.BuildScene(name, world.activeScene());
    // Runs one frame, so that components built from odd values are also updated and not merely
    // created.
    world.Frame(0.02f);
}

TEST_F(ContentTest, DeepNestingIsReportedNotRecursedInto) {
    // Registered only here, as no other test uses the type.
    AssetRegistry::Register<Tree>("TestTree");
    // Deep enough that a reader going down one call per bracket would risk running out of stack.
    const int deep = 20000;
    // Three kinds of depth: brackets inside one field, records within records, and children within
    // children. Each text closes as many levels as it opens, so the JSON is well formed and depth
    // is its only unusual trait.
    auto problems = ProblemsOf(
        {{"assets/arrays.json", Monster(R"("Waves": )" + Repeat("[", deep) + Repeat("]", deep))},
         {"assets/tree.json", R"({"type": "TestTree", "id": "t", "data": )" +
                                  Repeat(R"({"Kids": [)", 200) + Repeat("]}", 200) + "}"},
         {"templates/deep.json", Repeat(R"({"children": [)", 200) + Repeat("]}", 200)}});
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    // Waves wants integers, so its first element is refused for being an array, and the brackets
    // within it are not looked into.
    EXPECT_EQ(problems[0], (Problem{"assets/arrays.json", "/data/Waves/0", "expected an integer"}));
    EXPECT_EQ(problems[1].message, "nesting too deep");
    // "/data/Kids/0/Kids/" is 18 characters long. Only that start is compared, which leaves the
    // exact depth of the limit open.
    EXPECT_EQ(problems[1].pointer.substr(0, 18), "/data/Kids/0/Kids/");
    EXPECT_EQ(problems[2].file, "templates/deep.json");
    EXPECT_EQ(problems[2].message, "nesting too deep");
}

TEST_F(ContentTest, TemplatesOfTemplatesCannotExplode) {
    std::map<std::string, std::string> files;
    // Each of t0 to t7 has ten children made from the next template, so t0 would grow to 10 to the
    // power of 8, or 100 million, copies of t8 from nine tiny files. A limit on objects per
    // document has to stop this while it is being expanded, not afterwards.
    for (int i = 0; i < 8; ++i) {
        std::string kids;
        for (int k = 0; k < 10; ++k)
            kids +=
                std::string(k ? "," : "") + R"({"template": "t)" + std::to_string(i + 1) + R"("})";
        files["templates/t" + std::to_string(i) + ".json"] = R"({"children": [)" + kids + "]}";
    }
    files["templates/t8.json"] = "{}";
    auto problems = ProblemsOf(files);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is checked; how many of the other files also exceed the limit is left
    // open.
    EXPECT_EQ(problems.front().message, "too many objects in one document");
}

TEST_F(ContentTest, WrongTypesEverywhereAreReported) {
    // One value of each JSON kind plus extremes: a number near the top of double, an integer
    // beyond 64 bits and a nested list. Each of them is put in every place below.
    const std::vector<std::string> values = {
        "null",  "true", "-1", "1e308",     "99999999999999999999999",
        "\"x\"", "[]",   "{}", "[1, 2, 3]", "[[{}]]"};
    for (const auto& v : values) {
        SCOPED_TRACE(v);
        std::string data, shooter;
        // Gives the same value to all of MonsterInfo's fields. The first entry takes no comma
        // because it opens the object, whereas the Shooter list below puts a comma before each
        // entry as it follows "type".
        for (const char* f : {"Name", "MaxHealth", "Speed", "Weight", "Flying", "Kind", "Waves",
                              "Kinds", "Size", "Offset", "Tint", "Rewards", "Prefab"})
            data += std::string(data.empty() ? "" : ", ") + "\"" + f + "\": " + v;
        for (const char* f : {"speed", "altitude", "label", "firePoint", "body", "hitbox",
                              "hitArea", "waypoints", "info", "bullet"})
            shooter += std::string(", \"") + f + "\": " + v;
        // Puts the value at each level: in single fields, as a whole file, in the type, id and
        // data of an asset, in lists of components and children, and as the members of a scene.
        std::map<std::string, std::string> files = {
            {"assets/m.json", R"({"type": "TestMonster", "id": "m", "data": {)" + data + "}}"},
            {"assets/whole.json", v},
            {"assets/fields.json",
             R"({"type": )" + v + R"(, "id": )" + v + R"(, "data": )" + v + "}"},
            {"templates/t.json", R"({"name": )" + v + R"(, "tag": )" + v + R"(, "position": )" + v +
                                     R"(, "components": [{"type": "Shooter")" + shooter + "}, " +
                                     v + R"(], "children": [)" + v + "]}"},
            {"templates/lists.json", R"({"components": )" + v + R"(, "children": )" + v + "}"},
            {"scenes/S.json",
             R"({"objects": [)" + v + R"(, {"template": )" + v + R"(}], "values": )" + v + "}"},
        };
        ContentDatabase db;
        // No value fits everywhere, so each round must fail: "x" is a fine Name but no MaxHealth,
        // and [] is a fine Waves but no Name.
        EXPECT_FALSE(db.LoadFromMemory(files));
        for (const auto& p : db.problems()) EXPECT_FALSE(p.message.empty()) << p.ToString();
        LoadAndBuild(files);
    }
}

TEST_F(ContentTest, MutatedContentNeverCrashes) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> good;
    const fs::path root = Fixture("good");
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        // Keys are relative to the fixture root and use forward slashes on each platform, such as
        // "scenes/Gameplay.json", as the database tells assets, templates and scenes apart by
        // their folder.
        good[e.path().lexically_relative(root).generic_string()] = text.str();
    }
    // Guards the test itself: with an empty or moved fixture folder, the rounds below would change
    // nothing and still pass. Adding a file to the fixture means changing this number.
    ASSERT_EQ(good.size(), 6u);
    // Mostly characters that carry meaning in JSON, so an edit often changes the structure and not
    // just the text of a name.
    const std::string alphabet = "{}[]\",:0123456789.-e/ tnfux#";
    // A fixed seed makes the same edits on each run, so a failing round can be repeated.
    std::uint64_t seed = 12345;
    // A linear congruential generator. The unsigned product wraps modulo 2 to the power of 64,
    // which is well defined. The shift keeps the upper 31 bits, because the low bits of such a
    // generator repeat after a short period; the lowest merely alternates, which would spoil the
    // "% 2" below.
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(seed >> 33);
    };
    for (int round = 0; round < 150; ++round) {
        // Starts again from the intact files, so damage does not pile up until nothing parses.
        auto files = good;
        for (auto& [path, text] : files) {
            // Leaves about half of the files as they are, so that damaged and intact files refer
            // to one another.
            if (text.empty() || next() % 2) continue;
            for (int edits = 1 + next() % 4; edits > 0; --edits) {
                std::size_t at = next() % text.size();
                switch (next() % 3) {
                    case 0:
                        text[at] = alphabet[next() % alphabet.size()];
                        break;
                    case 1:
                        // erase cuts the count off at the end of the text, so only the position
                        // must be in range, which the modulo above ensures.
                        text.erase(at, 1 + next() % 8);
                        break;
                    default:
                        text.insert(at, 1, alphabet[next() % alphabet.size()]);
                        break;
                }
                // An emptied text would make the next "% text.size()" a division by zero. A single
                // "{" keeps the loop going and is still malformed.
                if (text.empty()) text = "{";
            }
        }
        LoadAndBuild(files);
        LoadAndBuild(files, LoadMode::OnDemand);
        // Beyond not crashing, both load modes must make the same trees out of damaged files.
        ExpectSameTrees(files);
    }
}

// Reads a fixture folder into the map that LoadFromMemory takes. The keys are paths relative to
// the folder, so the same content can be loaded once from memory and once from disk.
std::map<std::string, std::string> FixtureFiles(const std::string& name) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    const fs::path root = std::string(BRINDLE_FIXTURES_DIR) + "/content/" + name;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        files[e.path().lexically_relative(root).generic_string()] = text.str();
    }
    return files;
}

TEST_F(ContentTest, OnDemandReadsTheSameTreesAsAFullLoad) {
    // "bad" is included because both modes must also agree on what remains of faulty templates,
    // not just on good ones.
    for (const char* fixture : {"good", "bad"}) {
        ExpectSameTrees(FixtureFiles(fixture));
        // From a folder, the templates and scenes are read from their files once used.
        ContentDatabase all;
        ContentDatabase onDemand;
        LogCapture quiet;
        all.LoadDirectory(Fixture(fixture), LoadMode::Everything);
        onDemand.LoadDirectory(Fixture(fixture), LoadMode::OnDemand);
        ExpectSameTrees(all, onDemand);
    }
    // Bases, overrides, a template child, a missing base, a file that is not an object and one
    // that does not parse; a scene that is a list and one that does not parse.
    ExpectSameTrees({
        {"templates/a.json", R"({"tag": "T", "components": [{"type": "Shooter", "speed": 2}],
                                 "children": [{"name": "Kid", "position": [1, 2, 3]}]})"},
        {"templates/b.json", R"({"base": "a", "components": [{"type": "Shooter", "speed": 5}],
                                 "children": [{"name": "Kid", "scale": [2, 2, 2]},
                                              {"template": "a"}]})"},
        {"templates/c.json", R"({"base": "nowhere"})"},
        {"templates/d.json", R"([1, 2])"},
        {"templates/e.json", R"({"base": "d", "children": [{"template": "f"}]})"},
        {"templates/f.json", R"({"name": )"},
        {"scenes/Good.json", R"({"objects": [{"template": "b", "name": "B"}, {"template": "f"}],
                                 "values": {"Spawn": [1, 0, 0]}})"},
        {"scenes/List.json", R"([])"},
        {"scenes/Broken.json", R"({"objects": )"},
    });
}

TEST_F(ContentTest, OnDemandReadsATemplateOrSceneOnlyWhenUsedAndLogsItsProblems) {
    // Four faults in four files: the asset's Prefab, the speed in unused.json, the cut-off text of
    // broken.json and the template named by the scene. used.json is the only one without a fault.
    const std::map<std::string, std::string> files = {
        {"assets/a.json", Monster(R"("Prefab": "nowhere")")},
        {"templates/used.json", R"({"components": [{"type": "Shooter", "speed": 3}]})"},
        {"templates/unused.json", R"({"components": [{"type": "Shooter", "speed": "fast"}]})"},
        {"templates/broken.json", R"({"components": )"},
        {"scenes/Unused.json", R"({"objects": [{"template": "nowhere"}]})"},
    };
    // A full load checks everything, the asset's template reference included.
    EXPECT_EQ(ProblemsOf(files).size(), 4u) << ::testing::PrintToString(ProblemsOf(files));

    ContentDatabase db;
    // The load succeeds despite those four faults. The asset is read, but whether its Prefab
    // exists is not checked, as that would mean looking up a template nobody has used yet.
    ASSERT_TRUE(db.LoadFromMemory(files, LoadMode::OnDemand))
        << ::testing::PrintToString(db.problems());
    ASSERT_NE(db.Get<MonsterInfo>("m"), nullptr);
    World world;
    GameObject* used = db.Instantiate("used");
    ASSERT_NE(used, nullptr);
    EXPECT_FLOAT_EQ(used->GetComponent<Shooter>()->awakeSpeed, 3);
    // Building one template must not pull in the others; otherwise the faults of unused.json or
    // broken.json would show up here.
    EXPECT_TRUE(db.problems().empty()) << ::testing::PrintToString(db.problems());

    LogCapture log;
    // Unlike HasScene below, HasTemplate has to read the file to answer, so the malformed text is
    // found and reported by this question, before Instantiate is called.
    EXPECT_FALSE(db.HasTemplate("broken"));
    EXPECT_EQ(db.Instantiate("broken"), nullptr);
    ASSERT_EQ(db.problems().size(), 1u);
    EXPECT_EQ(db.problems()[0].file, "templates/broken.json");
    EXPECT_NE(db.problems()[0].message.find("malformed JSON"), std::string::npos);
    // The two colons in a row enclose an empty pointer, since a file that does not parse has no
    // place to name.
    EXPECT_TRUE(log.Contains("content: templates/broken.json: : malformed JSON"));
    // Once: asking again neither reads nor reports it again.
    EXPECT_FALSE(db.HasTemplate("broken"));
    EXPECT_EQ(db.problems().size(), 1u);

    // A scene is there without being read; building it reports what reading it finds.
    EXPECT_TRUE(db.HasScene("Unused"));
    EXPECT_EQ(db.problems().size(), 1u);
    // Building still succeeds: an object whose template is not there is reported and does not stop
    // the scene.
    EXPECT_TRUE(db.BuildScene("Unused", world.activeScene()));
    ASSERT_EQ(db.problems().size(), 2u);
    EXPECT_EQ(db.problems()[1].ToString(),
              "scenes/Unused.json: /objects/0/template: dangling reference 'templates/nowhere'");
    EXPECT_TRUE(log.Contains("content: scenes/Unused.json: /objects/0/template"));
}

// A type only some runs read, and an asset read at load that names one.
struct Tune {
    std::string Name;
    double Length = 1;
    static void Describe(Schema<Tune>& s) {
        s.Field("Name", &Tune::Name).Required().NonEmpty();
        // Lets the tests make a bad but parseable tune: 0 and -1 both fall below the minimum,
        // while a Length not given stays 1.
        s.Field("Length", &Tune::Length).Min(0.01);
    }
};
struct Playlist {
    const Tune* First = nullptr;
    static void Describe(Schema<Playlist>& s) { s.Field("First", &Playlist::First); }
};

// The data is pasted in as it is, so a cut-off text such as {"Name": makes the whole file
// malformed, as one case below wants.
std::string TuneFile(const std::string& id, const std::string& data) {
    return R"({"type": "TestTune", "id": ")" + id + R"(", "data": )" + data + "}";
}

TEST_F(ContentTest, OnDemandReadsATypeReadOnFirstUseWhenAskedForAndReportsAsAFullLoad) {
    // Only Tune is put off until first use. Playlist is read at load, which lets the second half
    // of the test see what happens when such an asset names a Tune.
    AssetRegistry::Register<Tune>("TestTune", AssetRead::OnFirstUse);
    AssetRegistry::Register<Playlist>("TestPlaylist");
    // a has a Length below the minimum, b is valid, c does not parse and d repeats the id of a.
    // That makes three problems in a full load.
    const std::map<std::string, std::string> files = {
        {"assets/tunes/a.json", TuneFile("a", R"({"Name": "A", "Length": 0})")},
        {"assets/tunes/b.json", TuneFile("b", R"({"Name": "B"})")},
        {"assets/tunes/c.json", TuneFile("c", R"({"Name": )")},
        {"assets/tunes/d.json", TuneFile("a", R"({"Name": "again"})")},
    };
    const std::vector<Problem> full = ProblemsOf(files);
    ASSERT_EQ(full.size(), 3u) << ::testing::PrintToString(full);

    ContentDatabase db;
    // Nothing has asked for a tune yet, so the load has no problem to report.
    ASSERT_TRUE(db.LoadFromMemory(files, LoadMode::OnDemand))
        << ::testing::PrintToString(db.problems());
    LogCapture log;
    // Asking for the whole type reads all of its files at once.
    const std::vector<Tune*> tunes = db.All<Tune>();
    // Two remain, a and b. The tune with the bad Length is kept, c never became an asset, and the
    // second "a" does not replace the first, whose Name is still "A".
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(tunes[0]->Name, "A");
    EXPECT_EQ(tunes[1], db.Get<Tune>("b"));
    // The same problems in the same order as a full load, although they were found later.
    EXPECT_EQ(db.problems(), full);
    EXPECT_TRUE(log.Contains("content: assets/tunes/c.json: : malformed JSON"));
    // Once: asking again neither reads nor reports it again.
    EXPECT_EQ(db.Get<Tune>("b")->Name, "B");
    EXPECT_EQ(db.problems().size(), full.size());

    // What an asset read at load names is read with it, and a list holding the type keeps every
    // file of it read at load, in file order.
    const std::map<std::string, std::string> used = {
        {"assets/list.json", "[" + TuneFile("first", R"({"Name": "F"})") + "]"},
        {"assets/playlist.json", R"({"type": "TestPlaylist", "id": "p", "data": {"First": "z"}})"},
        {"assets/tunes/z.json", TuneFile("z", R"({"Name": "Z", "Length": -1})")},
    };
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "with a list" : "named only");
        std::map<std::string, std::string> these = used;
        // Without the list file, the reference in the playlist is the only thing that can cause z
        // to be read during the load.
        if (!withList) these.erase("assets/list.json");
        ContentDatabase named;
        // The load fails because z was read during it and its Length of -1 was found. Had z been
        // put off until first use, the load would have succeeded and left First without its tune.
        EXPECT_FALSE(named.LoadFromMemory(these, LoadMode::OnDemand));
        EXPECT_EQ(named.problems(), ProblemsOf(these));
        ASSERT_NE(named.Get<Playlist>("p"), nullptr);
        EXPECT_EQ(named.Get<Playlist>("p")->First, named.Get<Tune>("z"));
        EXPECT_EQ(named.All<Tune>().size(), withList ? 2u : 1u);
        // z comes last either way: assets/list.json sorts before assets/tunes/z.json, so "first"
        // takes the earlier place when it is there.
        EXPECT_EQ(named.All<Tune>().back(), named.Get<Tune>("z"));
        // Counted after the lookups, so it also shows that using z again does not report it a
        // second time.
        EXPECT_EQ(named.problems().size(), 1u);
    }
}

}  // namespace content_test

namespace content_test {

// The path of `object` from `root` ("-" for none, "?" for an object outside the tree), so that
// references of builds in different trees compare.
std::string PathIn(const GameObject* object, const GameObject* root) {
    if (!object) return "-";
    std::string path;
    // Climbs from the object to its parents and puts each name in front, so Tip under Body under
    // derived becomes "/derived/Body/Tip". Reaching the root ends the climb; running out of
    // parents means the object belongs to another tree, and its path is marked with "?".
    for (const GameObject* o = object; o; o = o->parent()) {
        path = "/" + o->name() + path;
        if (o == root) return path;
    }
    return "?" + path;
}

// Every authored field of every Shooter, Hitbox and BoxCollider in the tree, references as paths.
std::string FieldsOf(const GameObject* object, const GameObject* root, const ContentDatabase& db) {
    std::ostringstream out;
    out << PathIn(object, root) << " active " << object->activeSelf() << "\n";
    // Component references are shown as the path of the object they sit on, and assets as their
    // id, since addresses differ from one build to the next.
    if (auto* s = object->GetComponent<Shooter>()) {
        out << "  shooter enabled " << s->enabled() << " speed " << s->speed << " awake "
            << s->awakeSpeed << " altitude " << static_cast<int>(s->altitude) << " label '"
            << s->label << "' firePoint "
            << PathIn(s->firePoint ? s->firePoint->gameObject() : nullptr, root) << " body "
            << PathIn(s->body, root) << " hitbox "
            << PathIn(s->hitbox ? s->hitbox->gameObject() : nullptr, root) << " hitArea "
            << PathIn(s->hitArea ? s->hitArea->gameObject() : nullptr, root) << " info '"
            << (s->info ? db.IdOf(typeid(MonsterInfo), s->info) : "-") << "' bullet '"
            << s->bullet.id << "' waypoints";
        // A null waypoint is written as "-" and not skipped, so the positions in the list stay
        // visible.
        for (const Transform* w : s->waypoints)
            out << " " << PathIn(w ? w->gameObject() : nullptr, root);
        out << "\n";
    }
    if (auto* h = object->GetComponent<Hitbox>()) out << "  hitbox radius " << h->radius << "\n";
    if (auto* b = object->GetComponent<BoxCollider>())
        out << "  box " << b->size.x << " " << b->size.y << "\n";
    // Passes the same root down, so paths of all levels start at the same place.
    for (const auto& child : object->children()) out << FieldsOf(child.get(), root, db);
    return out.str();
}

// An entry's first build reads its field layers; later builds copy what they came to and read
// again only the paths, which name objects of each new tree. Every build must hold the same,
// and report the same problems, however the one before it was changed since.
TEST_F(ContentTest, EveryBuildOfATemplateHoldsWhatItsLayersSay) {
    const std::map<std::string, std::string> files = {
        {"assets/m.json", R"([{"type": "TestMonster", "id": "bat", "data": {"Name": "Bat"}},
                             {"type": "TestMonster", "id": "orc", "data": {"Name": "Orc"}}])"},
        {"templates/base.json",
         R"({"components": [{"type": "Shooter", "speed": 2, "label": "base", "body": "Body",
                             "firePoint": "Body/Tip", "hitArea": ".", "info": "bat",
                             "waypoints": ["Body", "", "Body/Tip"]},
                            {"type": "Hitbox", "radius": 0.5}],
             "children": [{"name": "Body", "children": [{"name": "Tip", "position": [1, 0]}]}]})"},
        // Overrides a plain field and a path, adds a box under the inherited child, and holds a
        // copy of the base as a child whose paths start at that child.
        {"templates/derived.json",
         R"({"base": "base",
             "components": [{"type": "Shooter", "speed": 4, "body": "Body/Tip", "info": "orc",
                             "hitbox": "Body"}],
             "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": [1, 2]}]},
                          {"template": "base", "name": "Copy", "active": false,
                           "components": [{"type": "Shooter", "enabled": false, "label": "copy"}]}]})"},
        // A path that names nothing: reported at every build, the rest still written.
        {"templates/lost.json",
         R"({"components": [{"type": "Shooter", "speed": 6, "firePoint": "Nowhere"}]})"},
    };
    for (LoadMode mode : {LoadMode::Everything, LoadMode::OnDemand}) {
        ContentDatabase db;
        db.LoadFromMemory(files, mode);
        // A full load finds the lost path too; on demand, only building does.
        ASSERT_EQ(db.problems().size(), mode == LoadMode::Everything ? 1u : 0u)
            << ::testing::PrintToString(db.problems());
        // derived comes before base, so base is first built by itself after its layers have
        // already served another template. Anything wrongly shared between the two would show in
        // base's fields.
        for (const char* id : {"derived", "base", "lost"}) {
            SCOPED_TRACE(std::string(id) + (mode == LoadMode::OnDemand ? " on demand" : ""));
            std::string first;
            std::vector<std::string> firstLog;
            // Build 0 sets the standard and builds 1 to 3 are held against it.
            for (int build = 0; build < 4; ++build) {
                // A new world and a new capture for each build: no objects or messages of the
                // previous one can be mistaken for this one's.
                World world;
                LogCapture log;
                GameObject* root = db.Instantiate(id);
                ASSERT_NE(root, nullptr);
                // Has to be read before the changes at the end of the loop, or the test would
                // compare its own edits.
                const std::string fields = FieldsOf(root, root, db);
                if (build == 0) {
                    first = fields;
                    firstLog = log.Texts();
                } else {
                    EXPECT_EQ(fields, first) << "build " << build;
                    // The log must repeat as well. A path that names nothing is reported at each
                    // build, not only at the one that read the layers.
                    EXPECT_EQ(log.Texts(), firstLog) << "build " << build;
                }
                // What a build's objects do later is theirs alone.
                if (auto* s = root->GetComponent<Shooter>()) {
                    // If a build shared these values with the stored copy, the next one would
                    // print speed 99, label 'changed', no waypoints or no info.
                    s->speed = 99;
                    s->label = "changed";
                    s->waypoints.clear();
                    s->info = nullptr;
                }
            }
            if (std::string(id) == "lost") {
                ASSERT_EQ(firstLog.size(), 1u);
                EXPECT_NE(firstLog[0].find("templates/lost.json: /components/0/firePoint: no "
                                           "object at 'Nowhere'"),
                          std::string::npos)
                    << firstLog[0];
            }
        }
        // The fields as authored, not only the same at every build.
        World world;
        GameObject* root = db.Instantiate("derived");
        const std::string fields = FieldsOf(root, root, db);
        // Speed 4, body and info 'orc' come from derived; label, firePoint and the waypoints come
        // from base. The path "." gives the object itself, and the empty waypoint gives null,
        // shown as "-". No name was authored, so the root is called after its template id.
        EXPECT_NE(fields.find("/derived active 1\n  shooter enabled 1 speed 4 awake 4 altitude 0 "
                              "label 'base' firePoint /derived/Body/Tip body /derived/Body/Tip "
                              "hitbox /derived/Body hitArea /derived info 'orc' bullet '' "
                              "waypoints /derived/Body - /derived/Body/Tip\n"),
                  std::string::npos)
            << fields;
        // The copy takes speed 2 and info 'bat' straight from base, untouched by derived's own
        // overrides. Its paths begin at Copy, so body is /derived/Copy/Body. It is inactive and
        // never woke, hence awake -1.
        EXPECT_NE(fields.find("/derived/Copy active 0\n  shooter enabled 0 speed 2 awake -1 "
                              "altitude 0 label 'copy' firePoint /derived/Copy/Body/Tip body "
                              "/derived/Copy/Body hitbox - hitArea /derived/Copy info 'bat'"),
                  std::string::npos)
            << fields;
        // The box landed on the inherited Body: a child entry with a known name adds to that child
        // and does not make a second one.
        EXPECT_NE(fields.find("/derived/Body active 1\n  box 1 2\n"), std::string::npos) << fields;
    }
}

// A scene's objects are built again for each match: the paths that start at a root of the scene
// resolve into the new scene's objects each time.
TEST_F(ContentTest, EveryBuildOfASceneResolvesIntoItsOwnObjects) {
    ContentDatabase db;
    ASSERT_TRUE(db.LoadDirectory(Fixture("good"))) << ::testing::PrintToString(db.problems());
    std::string first;
    for (int build = 0; build < 3; ++build) {
        World world;
        ASSERT_TRUE(db.BuildScene("Gameplay", world.activeScene()));
        GameObject* boss = world.activeScene().Find("Boss");
        GameObject* sky = world.activeScene().Find("Sky");
        GameObject* ground = world.activeScene().Find("Ground");
        ASSERT_TRUE(boss && sky && ground);
        auto* shooter = boss->GetComponent<Shooter>();
        ASSERT_NE(shooter, nullptr);
        // Compares addresses with this build's own objects, so a pointer kept from an earlier
        // world would fail here.
        EXPECT_EQ(shooter->waypoints,
                  (std::vector<Transform*>{&sky->transform(), &ground->transform()}));
        EXPECT_EQ(shooter->awakeWaypoints, 2u);
        // Boss serves as the root, so Sky and Ground lie outside its tree and are printed with "?"
        // and their names. The text alone could not tell one build's Sky from another's, which is
        // why the addresses are compared above.
        const std::string fields = FieldsOf(boss, boss, db);
        if (build == 0) first = fields;
        EXPECT_EQ(fields, first) << "build " << build;
    }
}

}  // namespace content_test
