#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/WeakRef.h"
#include "engine/World.h"

using engine::Behaviour;
using engine::GameObject;
using engine::World;

namespace {

// Records every lifecycle call it gets into a shared journal, tagged with its label.
struct Recorder : Behaviour {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void Note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, std::vector<std::string>& journal, std::string label) {
    // Built on an inactive object so the journal is set before Awake.
    bool wasActive = go->activeSelf();
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->journal = &journal;
    r->label = std::move(label);
    go->SetActive(wasActive);
    return r;
}

std::vector<std::string> Filter(const std::vector<std::string>& j, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& s : j)
        if (s.rfind(label + ":", 0) == 0) out.push_back(s.substr(label.size() + 1));
    return out;
}

}  // namespace

TEST(EngineLifecycle, FirstFrameRunsStartThenFixedThenUpdateThenLate) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    AddRecorder(GameObject::Create("a"), j, "a");
    world.Frame(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:FixedUpdate",
                                           "a:Update", "a:LateUpdate"}));
}

TEST(EngineLifecycle, AddComponentOnActiveObjectAwakesAndEnablesAtOnce) {
    World world;
    auto* go = GameObject::Create("a");
    struct Flag : Behaviour {
        int awake = 0, enable = 0;
        void Awake() override { ++awake; }
        void OnEnable() override { ++enable; }
    };
    auto* f = go->AddComponent<Flag>();
    EXPECT_EQ(f->awake, 1);
    EXPECT_EQ(f->enable, 1);
}

TEST(EngineLifecycle, InactiveObjectDefersAwakeUntilFirstActivation) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    r->label = "a";
    world.Frame(0.02f);
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    world.Frame(0.02f);
    EXPECT_EQ(Filter(j, "a"),
              (std::vector<std::string>{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start",
                                        "FixedUpdate", "Update", "LateUpdate"}));
}

TEST(EngineLifecycle, ParentActivationCascadesAndRespectsChildOwnState) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    auto* off = GameObject::Create("off", parent);
    AddRecorder(parent, j, "p");
    AddRecorder(child, j, "c");
    AddRecorder(off, j, "off");
    off->SetActive(false);
    j.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(j, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));

    j.clear();
    parent->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"p:OnEnable", "c:OnEnable"}));
    EXPECT_FALSE(off->activeInHierarchy());
}

TEST(EngineLifecycle, DisabledBehaviourGetsNoUpdatesAndStartWaitsForEnable) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* r = AddRecorder(GameObject::Create("a"), j, "a");
    r->SetEnabled(false);
    world.Frame(0.02f);
    EXPECT_EQ(Filter(j, "a"), (std::vector<std::string>{"Awake", "OnEnable", "OnDisable"}));
    j.clear();
    r->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_EQ(Filter(j, "a"), (std::vector<std::string>{"OnEnable", "Start", "FixedUpdate",
                                                        "Update", "LateUpdate"}));
}

TEST(EngineLifecycle, DestroyIsDeferredAndWeakRefsReadAbsentAtOnce) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* go = GameObject::Create("a");
    auto* child = GameObject::Create("child", go);
    AddRecorder(go, j, "a");
    AddRecorder(child, j, "c");
    world.Frame(0.02f);
    j.clear();

    engine::WeakRef<GameObject> ref(go);
    engine::WeakRef<GameObject> childRef(child);
    engine::WeakRef<Recorder> compRef(child->GetComponent<Recorder>());
    engine::Destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(ref.Get(), nullptr);
    // Memory stays valid until the end of the frame, and nothing more is called on it but the
    // disable and destroy notices.
    EXPECT_EQ(go->name(), "a");
    world.Frame(0.02f);
    EXPECT_EQ(
        j, (std::vector<std::string>{"a:OnDisable", "c:OnDisable", "a:OnDestroy", "c:OnDestroy"}));
    EXPECT_TRUE(world.activeScene().roots().empty());
}

// Lists remove stale entries by the remembered target. A target that is gone for good must not
// match a new object built at its address, or which entry goes depends on the heap.
struct Targetable {
    virtual ~Targetable() = default;
};
struct Probe : engine::Object, Targetable {};

TEST(EngineLifecycle, StaleWeakRefMatchesOnlyItsOwnTargetNeverOneAtTheSameAddress) {
    alignas(Probe) unsigned char storage[sizeof(Probe)];
    auto* first = new (storage) Probe;
    engine::WeakRef<Probe> byClass(first);
    engine::WeakRef<Targetable> byInterface(first);
    EXPECT_TRUE(byClass.RefersTo(first));
    EXPECT_TRUE(byInterface.RefersTo(first));
    first->~Probe();

    auto* second = new (storage) Probe;
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_FALSE(byClass.RefersTo(second));
    EXPECT_FALSE(byInterface.RefersTo(second));
    EXPECT_TRUE(engine::WeakRef<Probe>(second).RefersTo(second));
    EXPECT_TRUE(engine::WeakRef<Targetable>(second).RefersTo(second));
    second->~Probe();
}

TEST(EngineLifecycle, DestroyedObjectStillMatchesItsOwnStaleRefsUntilFreed) {
    World world;
    auto* go = GameObject::Create("a");
    world.Frame(0.02f);
    engine::WeakRef<GameObject> ref(go);
    engine::Destroy(go);
    EXPECT_FALSE(ref);
    // The exit and kill notices of this frame still name it, and lists must find its entry.
    EXPECT_TRUE(ref.RefersTo(go));
    world.Frame(0.02f);
}

TEST(EngineLifecycle, DestroyInsideUpdateOfAnotherStopsItsUpdateThisFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* victim = GameObject::Create("victim");
    struct Killer : Behaviour {
        GameObject* target = nullptr;
        void Update() override { engine::Destroy(target); }
    };
    auto* killerObj = GameObject::Create("killer");
    killerObj->AddComponent<Killer>()->target = victim;
    AddRecorder(victim, j, "v");  // created after the killer, so updates after it
    j.clear();
    world.Frame(0.02f);
    // Started and stepped, but its Update never ran: it died before its turn.
    EXPECT_EQ(j,
              (std::vector<std::string>{"v:Start", "v:FixedUpdate", "v:OnDisable", "v:OnDestroy"}));
}

TEST(EngineLifecycle, DestroyComponentOnlyRemovesThatComponent) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* go = GameObject::Create("a");
    auto* r = AddRecorder(go, j, "a");
    j.clear();
    engine::Destroy(r);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    world.Frame(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
    EXPECT_TRUE(go->components().empty());
}

TEST(EngineLifecycle, DelayedDestroyRunsOnScaledTime) {
    World world;
    auto* go = GameObject::Create("a");
    engine::WeakRef<GameObject> ref(go);
    engine::Destroy(go, 0.1f);
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(1);
    for (int i = 0; i < 4; ++i) world.Frame(0.02f);
    EXPECT_TRUE(ref);
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_FALSE(ref);
}

TEST(EngineLifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    struct Spawner : Behaviour {
        std::vector<std::string>* journal = nullptr;
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            AddRecorder(GameObject::Create("spawned"), *journal, "s");
        }
    };
    auto* go = GameObject::Create("spawner");
    go->AddComponent<Spawner>()->journal = &j;
    world.Frame(0.02f);
    EXPECT_EQ(j, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
    world.Frame(0.02f);
    EXPECT_EQ(Filter(j, "s"), (std::vector<std::string>{"Awake", "OnEnable", "Start", "FixedUpdate",
                                                        "Update", "LateUpdate"}));
}

TEST(EngineLifecycle, UpdateOrderIsCreationOrder) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    for (const char* n : {"c", "a", "b"}) AddRecorder(GameObject::Create(n), j, n);
    j.clear();
    world.Frame(0.02f);
    std::vector<std::string> updates;
    for (const auto& s : j)
        if (s.ends_with(":Update")) updates.push_back(s);
    EXPECT_EQ(updates, (std::vector<std::string>{"c:Update", "a:Update", "b:Update"}));
}

// Leaves Update and LateUpdate empty; the world stops calling those, never FixedUpdate.
struct FixedOnly : Behaviour {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

TEST(EngineLifecycle, CallsLeftEmptyStopWithoutTakingOthersAlongAcrossRemovals) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    World world;
    auto* first = GameObject::Create("first")->AddComponent<FixedOnly>();
    auto* second = GameObject::Create("second")->AddComponent<FixedOnly>();
    AddRecorder(GameObject::Create("r"), j, "r");
    world.Frame(0.02f);
    world.Frame(0.02f);
    // Removing the first moves the later ones down the world's list; what each still gets
    // must move with it.
    engine::Destroy(first->gameObject());
    world.Frame(0.02f);
    j.clear();
    world.Frame(0.02f);
    EXPECT_EQ(second->fixed, 4);
    EXPECT_EQ(Filter(j, "r"), (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate"}));
}

TEST(EngineTransform, ChildFollowsParentPositionRotationAndScale) {
    World world;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    parent->transform().SetPosition({10, 5, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    child->transform().SetLocalPosition({1, 0, 0});
    EXPECT_FLOAT_EQ(child->transform().position().x, 12);
    EXPECT_FLOAT_EQ(child->transform().position().y, 5);
    parent->transform().SetLocalRotationZ(90);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 7, 1e-5);
    EXPECT_FLOAT_EQ(child->transform().lossyScale().x, 2);

    child->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 0, 1e-5);
}

TEST(EngineTransform, SetParentKeepsWorldPlacementOrLocalValues) {
    World world;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform().SetPosition({3, 4, 0});
    b->transform().SetPosition({1, 1, 0});
    b->transform().SetParent(&a->transform(), true);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
    EXPECT_NEAR(b->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(b->transform().localPosition().x, -2, 1e-5);

    auto* c = GameObject::Create("c");
    c->transform().SetLocalPosition({1, 1, 0});
    c->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(c->transform().position().x, 4, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 5, 1e-5);

    // After moving to another parent, and then to the root, the child follows only the new one.
    auto* e = GameObject::Create("e");
    e->transform().SetPosition({-10, 0, 0});
    c->transform().SetParent(&e->transform(), false);
    a->transform().SetPosition({100, 100, 0});
    EXPECT_NEAR(c->transform().position().x, -9, 1e-5);
    e->transform().SetLocalScale({3, 3, 1});
    EXPECT_NEAR(c->transform().lossyScale().x, 3, 1e-5);
    c->transform().SetParent(nullptr, false);
    EXPECT_NEAR(c->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-5);

    // Parenting under an inactive object deactivates in the hierarchy.
    a->SetActive(false);
    auto* d = GameObject::Create("d");
    d->transform().SetParent(&a->transform());
    EXPECT_FALSE(d->activeInHierarchy());
    // A cycle is refused.
    a->transform().SetParent(&d->transform());
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(EngineObjects, DontDestroyOnLoadSurvivesSceneChange) {
    World world;
    world.scenes().RegisterBuilder("Next", [](engine::Scene&) { GameObject::Create("fresh"); });
    std::vector<std::string> j;
    auto* keeper = GameObject::Create("keeper");
    auto* child = GameObject::Create("child", keeper);
    AddRecorder(GameObject::Create("local"), j, "local");
    engine::DontDestroyOnLoad(child);  // moves the whole root
    engine::WeakRef<GameObject> keep(keeper);
    std::vector<std::string> changes;
    world.scenes().AddActiveSceneChangedListener(
        [&](const std::string& from, const std::string& to) {
            changes.push_back(from + ">" + to);
        });
    world.scenes().LoadScene("Next");
    EXPECT_EQ(world.activeScene().name(), "Untitled");  // at the end of the frame
    world.Frame(0.02f);
    EXPECT_EQ(world.activeScene().name(), "Next");
    EXPECT_TRUE(keep);
    EXPECT_NE(world.activeScene().Find("fresh"), nullptr);
    EXPECT_EQ(world.activeScene().Find("local"), nullptr);
    EXPECT_EQ(Filter(j, "local").back(), "OnDestroy");
    EXPECT_EQ(changes, (std::vector<std::string>{"Untitled>Next"}));
}

TEST(EngineObjects, BackgroundSceneLoadWaitsForActivation) {
    World world;
    world.scenes().RegisterBuilder("Menu", [](engine::Scene&) {});
    auto op = world.scenes().LoadSceneAsync("Menu");
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(world.activeScene().name(), "Untitled");
    op->allowSceneActivation = true;
    world.Frame(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world.activeScene().name(), "Menu");
}

TEST(EngineObjects, UnknownSceneLogsAndChangesNothing) {
    World world;
    engine::LogCapture log;
    world.scenes().LoadScene("Nowhere");
    world.Frame(0.02f);
    EXPECT_EQ(world.activeScene().name(), "Untitled");
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST(EngineObjects, WorldTeardownDisablesAndDestroysEverything) {
    std::vector<std::string> j;
    {
        World world;
        AddRecorder(GameObject::Create("a"), j, "a");
        auto* kept = GameObject::Create("k");
        AddRecorder(kept, j, "k");
        engine::DontDestroyOnLoad(kept);
        j.clear();
    }
    EXPECT_EQ(
        j, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy", "k:OnDisable", "k:OnDestroy"}));
}

TEST(EngineObjects, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    World world;
    struct Marker : Behaviour {};
    GameObject::Create("a")->AddComponent<Marker>();
    auto* b = GameObject::Create("b");
    b->AddComponent<Marker>();
    b->SetActive(false);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);
}

namespace {
// Writes its number into a shared list at every Update; may switch two others as it does.
struct Numbered : Behaviour {
    std::vector<int>* seen = nullptr;
    int number = 0;
    Behaviour* wake = nullptr;
    Behaviour* stop = nullptr;
    void Update() override {
        seen->push_back(number);
        if (wake) wake->SetEnabled(true);
        if (stop) stop->SetEnabled(false);
        wake = stop = nullptr;
    }
};
}  // namespace

// A crowd spread over many words of the loops' bookkeeping: a switch made during a loop counts
// for the behaviours still ahead in that very loop, and removals ahead of the survivors keep
// each survivor's calls its own, in creation order.
TEST(EngineLifecycle, CrowdLoopsFollowSwitchesMadeMidLoopAndSurviveRemovals) {
    World world;
    std::vector<int> seen;
    constexpr int CROWD = 300;
    std::vector<Numbered*> crowd;
    // Every third one is a behaviour that never updates, so the runners sit apart.
    for (int i = 0; i < CROWD; ++i) {
        GameObject* go = GameObject::Create("n" + std::to_string(i));
        go->AddComponent<FixedOnly>();
        auto* n = go->AddComponent<Numbered>();
        n->seen = &seen;
        n->number = i;
        crowd.push_back(n);
    }
    auto expected = [&](auto keep) {
        std::vector<int> out;
        for (int i = 0; i < CROWD; ++i)
            if (keep(i)) out.push_back(i);
        return out;
    };
    world.Frame(0.02f);
    EXPECT_EQ(seen, expected([](int) { return true; }));
    crowd[200]->SetEnabled(false);
    seen.clear();
    world.Frame(0.02f);
    EXPECT_EQ(seen, expected([](int i) { return i != 200; }));

    // Number 5 wakes 200 and stops 130, both further on in the same Update loop.
    crowd[5]->wake = crowd[200];
    crowd[5]->stop = crowd[130];
    seen.clear();
    world.Frame(0.02f);
    EXPECT_EQ(seen, expected([](int i) { return i != 130; }));

    // The first 70 go (more than a word's worth), so every survivor moves down the list.
    for (int i = 0; i < 70; ++i) engine::Destroy(crowd[i]->gameObject());
    world.Frame(0.02f);
    seen.clear();
    world.Frame(0.02f);
    EXPECT_EQ(seen, expected([](int i) { return i >= 70 && i != 130; }));
    crowd[130]->SetEnabled(true);
    seen.clear();
    world.Frame(0.02f);
    EXPECT_EQ(seen, expected([](int i) { return i >= 70; }));
}
