/*
 * Steps a real world and compares what each trigger area's object was told with an expected list.
 * Tests place objects with box or circle areas, let Listener behaviours write enter, stay and exit
 * lines into one shared journal, run a frame, then take the journal and compare it. Tables cover
 * shapes, nesting depth, ways to leave and tag interests; single tests cover moves, re-joining,
 * crowds and changes made inside a notice. Creation order matters to the ordered checks, since
 * notices are sorted by the pair's owner and then by the other side, oldest first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/TriggerWorld.h"
#include "support/CaseNames.h"

using engine::BoxCollider;
using engine::CircleCollider;
using engine::Collider;
using engine::GameObject;
using engine::TriggerWorld;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

using Journal = std::vector<std::string>;

std::string NameOf(const Collider& c) {
    return c.gameObject()->name();
}

// Writes every notice its object gets as "<object> <kind> <other object>".
struct Listener : engine::Behaviour {
    Journal* journal = nullptr;
    // Runs after the enter line is written, so the journal already holds the notice when the hook
    // destroys, disables or creates something.
    std::function<void(Collider&)> onEnter;
    // Without a journal the notice is dropped silently, so a Listener has to be added through
    // Listen to be heard.
    void Note(const char* kind, Collider& other) {
        if (journal) journal->push_back(gameObject()->name() + " " + kind + " " + NameOf(other));
    }
    void OnTriggerEnter(Collider& other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
};

// Gives each test its own world, a journal and short builders for objects and areas. Areas take
// part in a step without any Listener; only objects passed to Listen write lines, so a test picks
// whose side of a pair it sees.
class Triggers : public ::testing::Test {
protected:
    // Declared first: the world's teardown still sends exits into it.
    Journal journal;
    World world;

    // The position is set in world space even when there is a parent. Tests that need a place
    // relative to the parent set it again afterwards with SetLocalPosition.
    GameObject* Object(const std::string& name, const std::string& tag, Vec3 pos,
                       GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        return go;
    }
    // Fields are set after AddComponent, as the content loader does.
    BoxCollider* Box(GameObject* go, Vec2 size, std::vector<std::string> interests = {"*"},
                     Vec2 offset = {}) {
        // The default interest "*" matches every tag. Tests pass an empty list to make a passive
        // area, which can be found by others but asks for no pair itself and so does not become
        // the owner of one.
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->offset = offset;
        c->interestTags = std::move(interests);
        return c;
    }
    CircleCollider* Circle(GameObject* go, float radius, std::vector<std::string> interests = {"*"},
                           Vec2 offset = {}) {
        auto* c = go->AddComponent<CircleCollider>();
        c->radius = radius;
        c->offset = offset;
        c->interestTags = std::move(interests);
        return c;
    }
    Listener* Listen(GameObject* go) {
        auto* l = go->AddComponent<Listener>();
        l->journal = &journal;
        return l;
    }
    TriggerWorld& triggers() { return world.System<TriggerWorld>(); }
    // The tests count on one call running exactly one trigger step: a pair that lasts gives one
    // stay line per listening side for each call.
    void Step() { world.Frame(0.02f); }
    // Swapping leaves the shared journal empty, so each check sees only the lines written since
    // the last Take. Calling it without using the result throws away lines a test does not care
    // about.
    Journal Take() {
        Journal j;
        j.swap(journal);
        return j;
    }
};

// ---- shapes ---------------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    bool circleA, circleB;
    Vec2 sizeA;  // box size, or radius in x
    Vec2 sizeB;
    Vec3 posB;  // A sits at the origin
    bool overlap;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failure output, so it must stay in the same namespace as ShapeCase.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    auto shape = [&](bool circle, Vec2 size) {
        if (circle) {
            *os << "circle r" << size.x;
        } else {
            *os << "box " << size.x << "x" << size.y;
        }
    };
    *os << c.name << ": ";
    shape(c.circleA, c.sizeA);
    *os << " at the origin, ";
    shape(c.circleB, c.sizeB);
    *os << " at (" << c.posB.x << ", " << c.posB.y << "): " << (c.overlap ? "overlap" : "apart");
}

// Adds the parameter through WithParamInterface, because Triggers already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
class TriggerShapes : public Triggers, public ::testing::WithParamInterface<ShapeCase> {};

// Asks the same question twice, once of the static overlap test and once of a full step, so the
// two cannot drift apart. The diagonal cases tell true shapes from bounding boxes: a corner at (1,
// 1) is about 0.99 from a centre at (1.7, 1.7), a hit for radius 1, but about 1.06 from (1.75,
// 1.75), a miss. Circles of radius 1 and 2 with centres (2.2, 2.2) apart are about 3.11 away from
// each other, more than the 3 they can span.
TEST_P(TriggerShapes, StaticTestAndStepAgree) {
    const ShapeCase& c = GetParam();
    auto make = [&](const char* n, bool circle, Vec2 size, Vec3 pos) -> Collider* {
        GameObject* go = Object(n, "", pos);
        // A circle takes its radius from x and ignores y. Both areas keep the default interest,
        // which also matches the empty tag used here, so geometry alone decides whether a pair
        // forms.
        if (circle) return Circle(go, size.x);
        return Box(go, size);
    };
    Collider* a = make("a", c.circleA, c.sizeA, {0, 0, 0});
    Collider* b = make("b", c.circleB, c.sizeB, c.posB);
    EXPECT_EQ(TriggerWorld::Overlaps(*a, *b), c.overlap);
    Step();
    EXPECT_EQ(triggers().PairCount(), c.overlap ? 1u : 0u);
}

// Touching edges count as overlapping.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerShapes,
    ::testing::Values(
        ShapeCase{"BoxBoxOverlap", false, false, {2, 2}, {2, 2}, {1.5f, 0.5f, 0}, true},
        ShapeCase{"BoxBoxTouchX", false, false, {2, 2}, {2, 2}, {2, 0, 0}, true},
        ShapeCase{"BoxBoxTouchCorner", false, false, {2, 2}, {2, 2}, {2, 2, 0}, true},
        ShapeCase{"BoxBoxApartX", false, false, {2, 2}, {2, 2}, {2.01f, 0, 0}, false},
        ShapeCase{"BoxBoxApartYOnly", false, false, {2, 2}, {2, 2}, {0, 2.01f, 0}, false},
        ShapeCase{"BoxInsideBox", false, false, {10, 10}, {1, 1}, {1, 1, 0}, true},
        ShapeCase{"CircleCircleTouch", true, true, {1, 0}, {2, 0}, {3, 0, 0}, true},
        ShapeCase{"CircleCircleApart", true, true, {1, 0}, {2, 0}, {2.2f, 2.2f, 0}, false},
        ShapeCase{"CircleCircleDiagonal", true, true, {1, 0}, {1, 0}, {1.4f, 1.4f, 0}, true},
        ShapeCase{"BoxCircleSideTouch", false, true, {2, 2}, {1, 0}, {2, 0, 0}, true},
        ShapeCase{"BoxCircleNearCornerMiss", false, true, {2, 2}, {1, 0}, {1.75f, 1.75f, 0}, false},
        ShapeCase{"BoxCircleCornerHit", false, true, {2, 2}, {1, 0}, {1.7f, 1.7f, 0}, true},
        ShapeCase{"CircleBoxCornerMiss", true, false, {1, 0}, {2, 2}, {1.75f, -1.75f, 0}, false},
        ShapeCase{"CircleInsideBox", true, false, {0.5f, 0}, {10, 10}, {0, 0, 0}, true}),
    case_names::Labelled<ShapeCase>);

TEST_F(Triggers, OffsetAndScaleFollowTheObject) {
    // Parent scale 2 doubles the child's box and its offset; a negative x scale mirrors the offset.
    GameObject* root = Object("root", "", {10, 0, 0});
    root->transform().SetLocalScale({2, 2, 1});
    GameObject* child = Object("child", "", {0, 0, 0}, root);
    child->transform().SetLocalPosition({0, 0, 0});
    // The root sits at x 10 with scale 2, so the offset of 1 puts the centre at 12 and the width
    // of 1 becomes 2, which gives 11 to 13.
    BoxCollider* box = Box(child, {1, 1}, {"*"}, {1, 0});
    engine::Aabb b = box->bounds();
    EXPECT_FLOAT_EQ(b.min.x, 11);
    EXPECT_FLOAT_EQ(b.max.x, 13);
    EXPECT_FLOAT_EQ(b.min.y, -1);
    EXPECT_FLOAT_EQ(b.max.y, 1);

    // Mirroring moves the centre to 10 - 2 = 8 but must not swap the edges: min stays below max,
    // at 7 and 9.
    root->transform().SetLocalScale({-2, 2, 1});
    b = box->bounds();
    EXPECT_FLOAT_EQ(b.min.x, 7);
    EXPECT_FLOAT_EQ(b.max.x, 9);

    // The object is placed at the world origin while the root is mirrored. With the later scale of
    // (1, 3) the radius of 1 grows to 3, the larger axis scale, and the offset of 1 in y becomes
    // 3.
    CircleCollider* circle = Circle(Object("c", "", {0, 0, 0}, root), 1, {"*"}, {0, 1});
    root->transform().SetLocalScale({1, 3, 1});
    EXPECT_FLOAT_EQ(circle->worldRadius(), 3);
    EXPECT_FLOAT_EQ(circle->worldCenter().y, 3);

    // The step uses the same world shapes: a probe at x 8 meets the mirrored box only.
    root->transform().SetLocalScale({-2, 2, 1});
    GameObject* probe = Object("probe", "", {8, 0, 0});
    Box(probe, {0.1f, 0.1f});
    Listen(probe);
    Step();
    // Only the probe has a Listener, so the child's side of the same pair leaves no line.
    EXPECT_EQ(Take(), (Journal{"probe enter child"}));
}

// An area's bounds at a step come from its object's world position and scale; a root object, a
// child of a root, anything deeper, and a chain with a turned level each take a path of their
// own, so each is checked against the area's own world bounds with probes touching and just
// missing both x edges.
struct DepthCase {
    const char* name;
    // Must be 0, 1 or 2, because the test's position and scale arrays hold three levels.
    int depth;  // parents above the area's object
    bool circle;
    bool mirrored;   // the top object's x scale is negative
    float rotation;  // of the top object, in degrees
};

void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name << ": " << (c.circle ? "circle" : "box") << " " << c.depth << " below a root"
        << (c.mirrored ? ", mirrored" : "") << ", top turned " << c.rotation;
}

class TriggerDepths : public Triggers, public ::testing::WithParamInterface<DepthCase> {};

// Builds a chain of objects, reads the bounds the area reports for itself, and then lets a step
// show through probes whether it used the same ones. For ChildBox the bounds run from x 13 to 15:
// the inLeft probe is centred at 12.890625 and its right edge reaches 13.015625, while outLeft is
// centred at 12.8125 and stops at 12.9375.
TEST_P(TriggerDepths, StepBoundsAreTheWorldBounds) {
    const DepthCase& c = GetParam();
    // Powers of two keep the sums exact; a turn may not, so the probes keep a margin.
    const Vec3 positions[] = {{10, 1, 0}, {1, 0.5f, 0}, {0.5f, -2, 0}};
    const Vec3 scales[] = {{c.mirrored ? -2.0f : 2.0f, 2, 1}, {1, 0.5f, 1}, {2, 4, 1}};
    GameObject* go = nullptr;
    GameObject* top = nullptr;
    for (int level = 0; level <= c.depth; ++level) {
        // Each object becomes the parent of the next one through go, and the last one, the only
        // one tagged "Area", carries the collider.
        go = Object("level" + std::to_string(level), level == c.depth ? "Area" : "", {}, go);
        go->transform().SetLocalPosition(positions[level]);
        go->transform().SetLocalScale(scales[level]);
        if (!top) top = go;
    }
    top->transform().SetLocalRotationZ(c.rotation);
    // The cast gives both branches of the conditional a common type, as pointers to two sibling
    // classes have none. The area's interest list is empty, so the probes are the ones that ask
    // for the pairs.
    Collider* area = c.circle ? static_cast<Collider*>(Circle(go, 0.5f, {}, {1, 0.25f}))
                              : Box(go, {1, 0.5f}, {}, {1, 0.25f});
    const engine::Aabb b = area->bounds();
    // Probes sit at half height because a circle reaches its full width only at the height of its
    // centre; higher or lower, even an "in" probe could miss it.
    const float y = (b.min.y + b.max.y) / 2;
    // Probes 0.25 wide care about the area only; "in" ones reach a sixty-fourth over an edge,
    // "out" ones miss it by a sixteenth.
    auto probe = [&](const std::string& name, float centreX) {
        GameObject* p = Object(name, "Probe", {centreX, y, 0});
        Box(p, {0.25f, 0.25f}, {"Area"});
        Listen(p);
    };
    probe("inLeft", b.min.x - 0.125f + 0.015625f);
    probe("outLeft", b.min.x - 0.1875f);
    probe("inRight", b.max.x + 0.125f - 0.015625f);
    probe("outRight", b.max.x + 0.1875f);
    Step();
    const std::string self = go->name();
    Journal seen = Take();
    // Only who met the area matters here, so sorting frees the check from the order of the
    // notices.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (Journal{"inLeft enter " + self, "inRight enter " + self}));
}

INSTANTIATE_TEST_SUITE_P(Table, TriggerDepths,
                         ::testing::Values(DepthCase{"RootBox", 0, false, false, 0},
                                           DepthCase{"RootCircleMirrored", 0, true, true, 0},
                                           DepthCase{"ChildBox", 1, false, false, 0},
                                           DepthCase{"ChildCircleMirrored", 1, true, true, 0},
                                           DepthCase{"GrandchildBoxMirrored", 2, false, true, 0},
                                           DepthCase{"GrandchildCircle", 2, true, false, 0},
                                           DepthCase{"GrandchildBoxTurned", 2, false, false, 90},
                                           DepthCase{"GrandchildCircleTurned", 2, true, true, 180}),
                         case_names::Labelled<DepthCase>);

// ---- sequences -----------------------------------------------------------------------------

TEST_F(Triggers, MovingThroughGivesEnterStaysExitToBothSides) {
    // The tower spans x -1 to 1 and the monster is 1 wide, so at -1.5 and at 1.5 their edges just
    // touch. Touching counts, which is why 1.5 still gives stays and only 3 gives the exits.
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {2, 2}, {"Monster"});
    Listen(tower);
    GameObject* monster = Object("monster", "Monster", {-3, 0, 0});
    Box(monster, {1, 1}, {});
    Listen(monster);

    Journal seen;
    for (float x : {-3.0f, -1.5f, 0.0f, 1.5f, 3.0f}) {
        monster->transform().SetPosition({x, 0, 0});
        Step();
        Journal j = Take();
        // Multiplying by ten keeps the half steps apart as whole numbers: -1.5 is written as
        // "-15:". The labels show at which position each group of notices came.
        seen.push_back(std::to_string(static_cast<int>(x * 10)) + ":");
        seen.insert(seen.end(), j.begin(), j.end());
    }
    EXPECT_EQ(seen, (Journal{"-30:", "-15:", "tower enter monster", "monster enter tower",
                             "0:", "tower stay monster", "monster stay tower",
                             "15:", "tower stay monster", "monster stay tower",
                             "30:", "tower exit monster", "monster exit tower"}));
    EXPECT_EQ(triggers().PairCount(), 0u);
}

// Takes enters and exits only; its base OnTriggerStay turns stays off for it.
struct EnterExitOnly : engine::Behaviour {
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// Both objects start with a behaviour that takes no stays, so each side may stop sending them. The
// test then shows that this shortcut neither hides stays from a behaviour added later nor keeps a
// changed tag from ending the pair.
TEST_F(Triggers, StaysReachEveryTakerWhileOthersOnBothObjectsStoppedTakingThem) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {2, 2}, {"Monster"});
    auto* towerQuiet = tower->AddComponent<EnterExitOnly>();
    GameObject* monster = Object("monster", "Monster", {0, 0, 0});
    Box(monster, {1, 1}, {});
    auto* monsterQuiet = monster->AddComponent<EnterExitOnly>();
    // The first step gives the enters and the other three are stay steps, in which both sides can
    // learn that nobody takes stays.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(towerQuiet->enters, 1);
    EXPECT_EQ(monsterQuiet->enters, 1);
    EXPECT_TRUE(Take().empty());

    // A stay taker joining a pair whose two sides had given up on stays hears them from the
    // next step on, and the other side's behaviours still take none.
    Listen(monster);
    Step();
    // The new Listener gets no enter, since the pair already existed when it joined.
    EXPECT_EQ(Take(), (Journal{"monster stay tower"}));
    Step();
    EXPECT_EQ(Take(), (Journal{"monster stay tower"}));

    // A retag is still seen although the components did not change since.
    monster->SetTag("Ghost");
    Step();
    // The tower cares about "Monster" only and the monster's area cares about nothing, so with the
    // new tag no side wants the pair, although the shapes still overlap.
    EXPECT_EQ(Take(), (Journal{"monster exit tower"}));
    EXPECT_EQ(triggers().PairCount(), 0u);
}

// The box and the circle share a centre and both care about every tag, so belonging to one object
// is the only thing that keeps them from pairing.
TEST_F(Triggers, CollidersOfOneObjectNeverPair) {
    GameObject* go = Object("a", "Monster", {0, 0, 0});
    Box(go, {2, 2});
    Circle(go, 1);
    Step();
    EXPECT_EQ(triggers().PairCount(), 0u);
}

// ---- leaving -------------------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    // Gets the monster's area, the monster and its parent group, and acts on whichever of them the
    // case takes out.
    std::function<void(BoxCollider* area, GameObject* obj, GameObject* parent)> leave;
    std::function<void(BoxCollider* area, GameObject* obj, GameObject* parent)>
        back;  // may be null
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name << (c.back ? ", then back" : "");
}

class TriggerLeaving : public Triggers, public ::testing::WithParamInterface<LeaveCase> {};

// The way of leaving must not matter to the listeners: switching off the area, its object or its
// parent, or destroying either object, has to give the same two exit lines, the tower's first
// because its area owns the pair.
TEST_P(TriggerLeaving, SendsOneExitToBothSidesAndComingBackEntersAfresh) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {4, 4}, {"Monster"});
    Listen(tower);
    GameObject* group = Object("group", "", {0, 0, 0});
    GameObject* monster = Object("monster", "Monster", {1, 0, 0}, group);
    BoxCollider* area = Box(monster, {1, 1}, {});
    Listen(monster);
    Step();
    ASSERT_EQ(Take(), (Journal{"tower enter monster", "monster enter tower"}));

    GetParam().leave(area, monster, group);
    Step();
    // A second step after leaving shows that the exits are not sent again.
    Step();
    EXPECT_EQ(Take(), (Journal{"tower exit monster", "monster exit tower"}));
    EXPECT_EQ(triggers().PairCount(), 0u);

    // The destroy cases have nothing to bring back, so they end here.
    if (!GetParam().back) return;
    GetParam().back(area, monster, group);
    Step();
    EXPECT_EQ(Take(), (Journal{"tower enter monster", "monster enter tower"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerLeaving,
    ::testing::Values(
        LeaveCase{"ColliderDisabled",
                  [](BoxCollider* a, GameObject*, GameObject*) { a->SetEnabled(false); },
                  [](BoxCollider* a, GameObject*, GameObject*) { a->SetEnabled(true); }},
        LeaveCase{"ObjectDeactivated",
                  [](BoxCollider*, GameObject* o, GameObject*) { o->SetActive(false); },
                  [](BoxCollider*, GameObject* o, GameObject*) { o->SetActive(true); }},
        LeaveCase{"ParentDeactivated",
                  [](BoxCollider*, GameObject*, GameObject* p) { p->SetActive(false); },
                  [](BoxCollider*, GameObject*, GameObject* p) { p->SetActive(true); }},
        LeaveCase{"ObjectDestroyed",
                  [](BoxCollider*, GameObject* o, GameObject*) { engine::Destroy(o); }, nullptr},
        LeaveCase{"ParentDestroyed",
                  [](BoxCollider*, GameObject*, GameObject* p) { engine::Destroy(p); }, nullptr}),
    case_names::Labelled<LeaveCase>);

// Here only the area is destroyed and its object lives on, so the object's other behaviours must
// still hear the exit.
TEST_F(Triggers, DestroyedColliderComponentSendsExitsToItsObject) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {4, 4}, {"Monster"});
    Listen(tower);
    GameObject* monster = Object("monster", "Monster", {0, 0, 0});
    BoxCollider* area = Box(monster, {1, 1}, {});
    Listen(monster);
    Step();
    // Drops the enter lines so that the next check sees the exits alone.
    Take();
    engine::Destroy(area);
    Step();
    EXPECT_EQ(Take(), (Journal{"tower exit monster", "monster exit tower"}));
    Step();
    EXPECT_TRUE(Take().empty());
}

// ---- interest filter -----------------------------------------------------------------------

struct InterestCase {
    const char* name;
    std::string tagA;
    std::vector<std::string> caresA;
    std::string tagB;
    std::vector<std::string> caresB;
    bool pair;
    // Set where only b's interest makes the pair. When both sides care, the older a owns it, so
    // BothCare leaves this false.
    bool bOwns = false;
};

void PrintTo(const InterestCase& c, std::ostream* os) {
    auto side = [&](const std::string& tag, const std::vector<std::string>& cares) {
        *os << "'" << tag << "' caring for [";
        for (std::size_t i = 0; i < cares.size(); ++i) *os << (i ? ", " : "") << cares[i];
        *os << "]";
    };
    *os << c.name << ": ";
    side(c.tagA, c.caresA);
    *os << " and ";
    side(c.tagB, c.caresB);
    *os << (c.pair ? ": a pair" : ": no pair") << (c.bOwns ? " owned by b" : "");
}

class TriggerInterests : public Triggers, public ::testing::WithParamInterface<InterestCase> {};

// The areas overlap in each case, so the tags and interest lists alone decide. Since a is created
// first it is the older one, which settles the owner when both sides care.
TEST_P(TriggerInterests, PairFormsWhenOneSideCares) {
    const InterestCase& c = GetParam();
    GameObject* a = Object("a", c.tagA, {0, 0, 0});
    Box(a, {2, 2}, c.caresA);
    Listen(a);
    GameObject* b = Object("b", c.tagB, {0.5f, 0, 0});
    Box(b, {2, 2}, c.caresB);
    Listen(b);
    Step();
    EXPECT_EQ(triggers().PairCount(), c.pair ? 1u : 0u);
    // Both sides hear of a pair exactly once, the owner (the side that asked) first.
    Journal want;
    if (c.pair && c.bOwns) want = {"b enter a", "a enter b"};
    if (c.pair && !c.bOwns) want = {"a enter b", "b enter a"};
    // Without a pair the expected journal stays empty, so this also checks that neither side hears
    // anything.
    EXPECT_EQ(Take(), want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TriggerInterests,
    ::testing::Values(
        InterestCase{"NeitherCares", "Monster", {}, "Monster", {}, false},
        InterestCase{
            "CaresAboutOtherTagsOnly", "Monster", {"Tower"}, "Monster", {"SubTower"}, false},
        InterestCase{"OneSideCares", "Tower", {"Monster"}, "Monster", {}, true},
        InterestCase{"OtherSideCares", "Monster", {}, "Tower", {"Monster"}, true, true},
        InterestCase{"BothCare", "Tower", {"Monster"}, "Monster", {"Tower"}, true},
        InterestCase{"AnyTagByDefault", "", {"*"}, "SummonUnit", {}, true},
        InterestCase{"UntaggedFoundByItsOwnTag", "Monster", {}, "", {"Monster"}, true, true},
        InterestCase{"UntaggedNotCaredFor", "", {}, "Monster", {"Tower"}, false}),
    case_names::Labelled<InterestCase>);

// Adds the collider directly, because Box would overwrite the default interest list that is under
// test. An empty list matches nothing, unlike the default "*", which matches even the empty tag.
TEST_F(Triggers, DefaultInterestIsEveryTag) {
    GameObject* a = Object("a", "Tower", {0, 0, 0});
    auto* box = a->AddComponent<BoxCollider>();
    EXPECT_TRUE(box->CaresAbout("Monster"));
    EXPECT_TRUE(box->CaresAbout(""));
    box->interestTags.clear();
    EXPECT_FALSE(box->CaresAbout("Monster"));
}

TEST_F(Triggers, TagChangeWhileEnabledIsFollowed) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {2, 2}, {"Monster"});
    GameObject* other = Object("other", "", {0, 0, 0});
    Box(other, {1, 1}, {});
    Step();
    EXPECT_EQ(triggers().PairCount(), 0u);
    other->SetTag("Monster");
    Step();
    EXPECT_EQ(triggers().PairCount(), 1u);
}

// ---- joining and leaving between steps -------------------------------------------------------

TEST_F(Triggers, LeavingAndComingBackBeforeAStepCountsOnceAndPairsAfresh) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {4, 2}, {"Monster"});
    Listen(tower);
    GameObject* m = Object("m", "Monster", {0, 0, 0});
    BoxCollider* area = Box(m, {1, 1}, {});
    // Areas are counted as soon as they exist, before any step has run.
    EXPECT_EQ(triggers().ColliderCount(), 2u);
    Step();
    ASSERT_EQ(Take(), (Journal{"tower enter m"}));
    // Out and in again three times within one frame: only the first leave ends a pair, and the
    // area counts once.
    for (int i = 0; i < 3; ++i) {
        area->SetEnabled(false);
        area->SetEnabled(true);
    }
    EXPECT_EQ(triggers().ColliderCount(), 2u);
    // The exit is already there without a step in between, so disabling an area ends its pairs at
    // once. The later rounds of the loop find no pair to end, because pairs form only in a step.
    EXPECT_EQ(Take(), (Journal{"tower exit m"}));
    Step();
    // The area was back before this step, yet it gives an enter and not a stay, since the old pair
    // had ended.
    EXPECT_EQ(Take(), (Journal{"tower enter m"}));
    EXPECT_EQ(triggers().PairCount(), 1u);
    area->SetEnabled(false);
    EXPECT_EQ(triggers().ColliderCount(), 1u);
    Step();
    EXPECT_EQ(Take(), (Journal{"tower exit m"}));
    EXPECT_EQ(triggers().PairCount(), 0u);
}

TEST_F(Triggers, AreasComingBackGoInIdOrderWhateverOrderTheyCameBackIn) {
    // a1 is older than a2; both care about monsters and own their pairs.
    GameObject* a1 = Object("a1", "", {0, 0, 0});
    BoxCollider* area1 = Box(a1, {4, 2}, {"Monster"});
    GameObject* a2 = Object("a2", "", {0, 0, 0});
    BoxCollider* area2 = Box(a2, {4, 2}, {"Monster"});
    GameObject* m = Object("m", "Monster", {0, 0, 0});
    Box(m, {1, 1}, {});
    Listen(m);
    Step();
    ASSERT_EQ(Take(), (Journal{"m enter a1", "m enter a2"}));
    area1->SetEnabled(false);
    area2->SetEnabled(false);
    Step();
    ASSERT_EQ(Take(), (Journal{"m exit a1", "m exit a2"}));
    // The newer area comes back first on purpose. If pairs followed the order of joining, m would
    // meet a2 before a1.
    area2->SetEnabled(true);
    area1->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Journal{"m enter a1", "m enter a2"}));
}

// The two tags change places before any step has looked at them. The tower must pair with a, which
// now matches, and not with b, which matched when its area was added.
TEST_F(Triggers, TagChangedBeforeTheFirstStepIsFollowed) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {2, 2}, {"Monster"});
    GameObject* a = Object("a", "", {0, 0, 0});
    Box(a, {1, 1}, {});
    GameObject* b = Object("b", "Monster", {0, 0, 0});
    Box(b, {1, 1}, {});
    a->SetTag("Monster");
    b->SetTag("Other");
    Step();
    ASSERT_EQ(triggers().Pairs().size(), 1u);
    // In a pair the owner comes first, so second is the area that the tower found.
    EXPECT_EQ(NameOf(*triggers().Pairs()[0].second), "a");
}

TEST_F(Triggers, TearingDownACrowdSendsEveryExitOnce) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {100, 2}, {"Monster"});
    Listen(tower);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 300; ++i) {
        // The crowd spans x -37 to 37.75, well inside the tower's -50 to 50. Neighbours overlap
        // each other as well, but their empty interest lists keep them from pairing, so the count
        // is exactly 300.
        crowd.push_back(Object("m" + std::to_string(i), "Monster", {i * 0.25f - 37, 0, 0}));
        Box(crowd.back(), {1, 1}, {});
    }
    Step();
    ASSERT_EQ(triggers().PairCount(), 300u);
    Take();
    // Every other one first, then the rest from the far end.
    for (std::size_t i = 0; i < crowd.size(); i += 2) engine::Destroy(crowd[i]);
    Step();
    // Counts down over an unsigned index: 299, 297 and so on to 1, after which subtracting 2 wraps
    // to a huge value and fails the size test. The start is odd because the crowd is even in
    // number, so this hits exactly the ones the first loop left.
    for (std::size_t i = crowd.size() - 1; i < crowd.size(); i -= 2) engine::Destroy(crowd[i]);
    Step();
    Journal exits = Take();
    // The half that outlived the first step still sent stays in it, and those are not counted
    // here.
    std::erase_if(exits, [](const std::string& line) { return line.find(" stay ") != line.npos; });
    ASSERT_EQ(exits.size(), 300u);
    std::vector<std::string> sorted = exits, want;
    for (int i = 0; i < 300; ++i) want.push_back("tower exit m" + std::to_string(i));
    // Both lists are sorted as text, where "m10" comes before "m2", so they can be compared
    // without fixing the order of the exits.
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    EXPECT_EQ(triggers().PairCount(), 0u);
    EXPECT_EQ(triggers().ColliderCount(), 1u);
    // The freed slots serve new areas, which pair as before.
    for (int i = 0; i < 10; ++i)
        Box(Object("n" + std::to_string(i), "Monster", {0, 0, 0}), {1, 1}, {});
    Step();
    EXPECT_EQ(triggers().PairCount(), 10u);
    EXPECT_EQ(triggers().ColliderCount(), 11u);
}

// ---- changes during notices ----------------------------------------------------------------

TEST_F(Triggers, DestroyingFromAnEnterNoticeIsSafe) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {10, 2}, {"Monster"});
    Listener* l = Listen(tower);
    // The tower kills whatever it meets first; the rest still arrive.
    l->onEnter = [](Collider& other) { engine::Destroy(other.gameObject()); };
    for (int i = 0; i < 3; ++i) {
        // The monsters stand at x 0, 1 and 2, all inside the tower's area, so all three enters are
        // queued in the same step and the first destruction happens while two are still waiting.
        GameObject* m = Object("m" + std::to_string(i), "Monster", {static_cast<float>(i), 0, 0});
        Box(m, {1, 1}, {});
        Listen(m);
    }
    Step();
    // Each destroyed monster no longer hears its enter, and leaves with exits at the frame's end.
    EXPECT_EQ(Take(), (Journal{"tower enter m0", "tower enter m1", "tower enter m2",
                               "tower exit m0", "m0 exit tower", "tower exit m1", "m1 exit tower",
                               "tower exit m2", "m2 exit tower"}));
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(triggers().PairCount(), 0u);
}

// The tower's first enter switches off m1 while the enter for m1 is still waiting. That notice is
// dropped for both sides, and no exit follows, as neither side had heard of the pair.
TEST_F(Triggers, DisablingAnAreaWhoseEnterIsQueuedSendsNothingToIt) {
    GameObject* tower = Object("tower", "Tower", {0, 0, 0});
    Box(tower, {10, 2}, {"Monster"});
    Listener* l = Listen(tower);
    GameObject* m0 = Object("m0", "Monster", {0, 0, 0});
    Box(m0, {1, 1}, {});
    Listen(m0);
    GameObject* m1 = Object("m1", "Monster", {1, 0, 0});
    BoxCollider* m1Area = Box(m1, {1, 1}, {});
    Listen(m1);
    // New areas made inside a notice take part from the next step on.
    GameObject* spawned = nullptr;
    l->onEnter = [&](Collider&) {
        // Lets the hook act only once; otherwise the tower's later enters would switch m1 off
        // again and create more objects.
        if (spawned) return;
        m1Area->SetEnabled(false);
        spawned = Object("spawned", "Monster", {2, 0, 0});
        Box(spawned, {1, 1}, {});
    };
    Step();
    EXPECT_EQ(Take(), (Journal{"tower enter m0", "m0 enter tower"}));
    Step();
    EXPECT_EQ(Take(), (Journal{"tower enter spawned", "tower stay m0", "m0 stay tower"}));
    m1Area->SetEnabled(true);
    Step();
    // The enter for m1 comes before the stays even though m0 is older, because kinds are sorted
    // before ids. The spawned object has no Listener, so only the tower's side of that pair shows.
    EXPECT_EQ(Take(), (Journal{"tower enter m1", "m1 enter tower", "tower stay m0", "m0 stay tower",
                               "tower stay spawned"}));
}

TEST_F(Triggers, NoticesGoExitsThenEntersThenStaysByOwnerThenOther) {
    // Ids follow creation: a1 < a2 < m1 < m2 < m3. a1 and a2 care about monsters and own the pairs.
    GameObject* a1 = Object("a1", "", {0, 0, 0});
    Box(a1, {4, 2}, {"Monster"});
    GameObject* a2 = Object("a2", "", {0, 0, 0});
    Box(a2, {4, 2}, {"Monster"});
    std::vector<GameObject*> m;
    for (float x : {1.0f, -1.0f, 20.0f}) {
        // The name is built from the size before the push, which gives m1, m2 and m3 in creation
        // order.
        m.push_back(Object("m" + std::to_string(m.size() + 1), "Monster", {x, 0, 0}));
        Box(m.back(), {1, 1}, {});
        Listen(m.back());
    }
    Step();
    EXPECT_EQ(Take(), (Journal{"m1 enter a1", "m2 enter a1", "m1 enter a2", "m2 enter a2"}));
    // This one step makes all three kinds of notice. Around a1, m1 stays, m2 leaves and m3
    // arrives; a2 moves to x 10 together with m2, which keeps that pair alive and leaves m1
    // behind.
    a2->transform().SetPosition({10, 0, 0});
    m[1]->transform().SetPosition({10, 0, 0});
    m[2]->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(),
              (Journal{"m2 exit a1", "m1 exit a2", "m3 enter a1", "m1 stay a1", "m2 stay a2"}));
}

}  // namespace
