/*
 * Drives a World by hand, frame by frame, and checks what hangs on its clock: fixed steps, scaled
 * and unscaled time, and named delayed actions. Small behaviours that count or take notes are
 * attached to objects, and the tests read them back after a known number of frames. Objects, time
 * and the random streams are reached through static calls that take no World, so a test makes its
 * World before using them. The other tests cover random ranges, camera projection, log capture,
 * storage paths and the headless backend.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Storage.h"
#include "engine/World.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "support/CaseNames.h"

using engine::Behaviour;
using engine::GameObject;
using engine::Time;
using engine::World;

namespace {
engine::WorldOptions Seeded(std::uint64_t seed) {
    engine::WorldOptions o;
    o.seed = seed;
    return o;
}

struct StepCounter : Behaviour {
    int steps = 0;
    int frames = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime() is the length of the step, not of the frame: 0.02 even
        // when frames last 0.05 s.
        lastFixedDelta = Time::deltaTime();
    }
    void Update() override { ++frames; }
};

// A behaviour whose named actions append to a journal with the scaled time they ran at.
struct Actor : Behaviour {
    std::vector<std::string> ran;
    void Note(const std::string& what) { ran.push_back(what); }
};
}  // namespace

// frameTime is in seconds before scaling, and expectedSteps is the total over all the frames, not
// the steps of one.
struct PhysicsStepCase {
    float timeScale;
    float frameTime;
    int frames;
    int expectedSteps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PhysicsStepCase; without it a failing case prints as raw bytes.
void PrintTo(const PhysicsStepCase& c, std::ostream* os) {
    *os << c.frames << " frames of " << c.frameTime << " s at time scale " << c.timeScale << ": "
        << c.expectedSteps << " steps";
}

class PhysicsSteps : public ::testing::TestWithParam<PhysicsStepCase> {};

TEST_P(PhysicsSteps, AccumulatorRunsFixedStepsOfScaledTime) {
    const auto& c = GetParam();
    World world;
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) world.Frame(c.frameTime);
    EXPECT_EQ(counter->steps, c.expectedSteps);
    EXPECT_EQ(counter->frames, c.frames);
    // With no step run, as in the paused case, lastFixedDelta still has its initial 0.
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);
    }
}

// Steps are the scaled time divided by 0.02: 10 frames of 0.05 s make 0.5 s, so 25 steps, an
// uneven two or three a frame. One frame of 1 s would need 50, but only 8 are run, so a long stall
// can't demand an unbounded burst.
INSTANTIATE_TEST_SUITE_P(
    Clock, PhysicsSteps,
    ::testing::Values(PhysicsStepCase{1, 0.02f, 50, 50},      // one step a frame
                      PhysicsStepCase{2, 0.02f, 50, 100},     // double speed, double steps
                      PhysicsStepCase{0, 0.02f, 50, 0},       // paused: none
                      PhysicsStepCase{1, 1.0f / 60, 60, 50},  // 60 fps: 50 steps a second
                      PhysicsStepCase{1, 0.05f, 10, 25},      // slow frames catch up
                      PhysicsStepCase{1, 1.0f, 1, 8}),        // a frozen frame is capped
    [](const ::testing::TestParamInfo<PhysicsStepCase>& info) {
        // GoogleTest wants names that are unique and made of letters, digits and underscores. The
        // expected steps are not part of the name, so two cases must differ in scale, frame count
        // or frame length.
        const PhysicsStepCase& c = info.param;
        return "Scale" + case_names::Number(c.timeScale) + "_" + std::to_string(c.frames) +
               "FramesOf" + case_names::Number(c.frameTime) + "s";
    });

TEST(EngineClock, ScaledAndUnscaledTimesFollowTheScale) {
    World world;
    Time::SetTimeScale(2);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(0);
    // Scaled time stands still at 0.1 * 2 = 0.2, while unscaled time goes on to 0.1 + 0.1 = 0.2.
    // The two totals agree only by the choice of numbers.
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);
    // A negative scale is clamped to 0, so time can't run backwards.
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST(EngineInvoke, DelayedActionRunsOnceAfterItsScaledDelay) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    a->Invoke("Boom", 0.1f, [a] { a->Note("Boom"); });
    EXPECT_TRUE(a->IsInvoking("Boom"));
    // Four frames reach 0.08, short of the delay; the fifth reaches 0.1 and must run the action,
    // although sums of 0.02f are not exact.
    for (int i = 0; i < 4; ++i) world.Frame(0.02f);
    EXPECT_TRUE(a->ran.empty());
    world.Frame(0.02f);
    EXPECT_EQ(a->ran, std::vector<std::string>{"Boom"});
    EXPECT_FALSE(a->IsInvoking("Boom"));
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);
    EXPECT_EQ(a->ran.size(), 1u);
}

TEST(EngineInvoke, RepeatingWithNoDelayRunsTheSameFrameThenEveryPeriod) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    int count = 0;
    // The first run is due at once and happens in the next frame, not inside this call. The second
    // is due at 0.1, which the frame ending at 0.12 covers.
    a->InvokeRepeating("AttackTarget", 0, 0.1f, [&] { ++count; });
    world.Frame(0.02f);
    EXPECT_EQ(count, 1);
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);  // t = 0.12
    EXPECT_EQ(count, 2);
    // A long frame catches up on every period it covered.
    world.Frame(0.3f);  // t = 0.42: runs due at 0.2, 0.3, 0.4
    EXPECT_EQ(count, 5);
}

TEST(EngineInvoke, StopsWhilePausedAndResumesAtTheSamePoint) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    int count = 0;
    a->Invoke("Later", 0.1f, [&] { ++count; });
    a->Invoke("Now", 0, [&] { ++count; });
    // Paused before any frame has run, so even "Now", which has no delay, must wait. After
    // resuming, the first frame runs it, and four more bring "Later" to its full 0.1 s.
    Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i) world.Frame(0.02f);
    EXPECT_EQ(count, 0);
    Time::SetTimeScale(1);
    world.Frame(0.02f);
    EXPECT_EQ(count, 1);
    for (int i = 0; i < 4; ++i) world.Frame(0.02f);
    EXPECT_EQ(count, 2);
}

TEST(EngineInvoke, CancelByNameLeavesOthersAndIsPerBehaviour) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    auto* b = GameObject::Create("b")->AddComponent<Actor>();
    // Both behaviours use the name "X" with the same delay, so a cancel that matched by name alone
    // would also silence b.
    a->Invoke("X", 0.05f, [a] { a->Note("X"); });
    a->Invoke("Y", 0.05f, [a] { a->Note("Y"); });
    b->Invoke("X", 0.05f, [b] { b->Note("X"); });
    a->CancelInvoke("X");
    EXPECT_FALSE(a->IsInvoking("X"));
    EXPECT_TRUE(b->IsInvoking("X"));
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_EQ(a->ran, std::vector<std::string>{"Y"});
    EXPECT_EQ(b->ran, std::vector<std::string>{"X"});
}

TEST(EngineInvoke, ActionMayCancelItselfOrRestartUnderTheSameName) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    int fired = 0;
    a->InvokeRepeating("Tick", 0, 0.02f, [&] {
        // Cancelling from inside the action has to stop the repeat for good: the runs at 0, 0.02
        // and 0.04 happen, and the remaining frames add none.
        if (++fired == 3) a->CancelInvoke("Tick");
    });
    for (int i = 0; i < 10; ++i) world.Frame(0.02f);
    EXPECT_EQ(fired, 3);

    int restarted = 0;
    // The action goes on using its captures after cancelling itself, so a cancel must not destroy
    // an action that is still running. It must also remove just the old schedule, not the new one
    // added under the same name a line later.
    a->InvokeRepeating("Shoot", 0, 0.02f, [&] {
        ++restarted;
        a->CancelInvoke("Shoot");
        a->InvokeRepeating("Shoot", 0.1f, 0.1f, [&] { restarted += 100; });
    });
    world.Frame(0.02f);
    EXPECT_EQ(restarted, 1);
    // Five frames add 0.1 s, enough for one run of the new schedule: 1 + 100 = 101.
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_EQ(restarted, 101);
}

TEST(EngineInvoke, OrderFollowsDueTimeThenSchedulingOrder) {
    World world;
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    a->Invoke("late", 0.03f, [a] { a->Note("late"); });
    a->Invoke("early", 0.01f, [a] { a->Note("early"); });
    a->Invoke("tie1", 0.02f, [a] { a->Note("tie1"); });
    a->Invoke("tie2", 0.02f, [a] { a->Note("tie2"); });
    // One frame covers all four, so the order comes from the due times 0.01, 0.02, 0.02 and 0.03,
    // not from the frames.
    world.Frame(0.05f);
    EXPECT_EQ(a->ran, (std::vector<std::string>{"early", "tie1", "tie2", "late"}));
}

TEST(EngineInvoke, KeepsRunningWhileInactiveAndEndsWithDestruction) {
    World world;
    auto* go = GameObject::Create("a");
    auto* a = go->AddComponent<Actor>();
    int count = 0;
    a->InvokeRepeating("Tick", 0, 0.02f, [&] { ++count; });
    go->SetActive(false);
    // Scheduled at t = 0, so three frames cover the runs at 0, 0.02, 0.04 and 0.06.
    for (int i = 0; i < 3; ++i) world.Frame(0.02f);
    EXPECT_EQ(count, 4);
    engine::Destroy(go);
    // Destroy drops the pending repeats at once. This is asked before the next frame, and the
    // behaviour is not touched after it.
    EXPECT_FALSE(a->IsInvoking("Tick"));
    for (int i = 0; i < 3; ++i) world.Frame(0.02f);
    EXPECT_EQ(count, 4);
}

TEST(EngineRandom, SeededSequencesRepeatAndStreamsAreIndependent) {
    std::vector<int> first, second;
    {
        // Each World lives in its own block, so the first is gone before the second starts the
        // same seed afresh.
        World w(Seeded(42));
        for (int i = 0; i < 20; ++i) first.push_back(engine::Random::Sim().Range(0, 1000));
    }
    {
        World w(Seeded(42));
        // Cosmetic draws between simulation draws must not change the simulation.
        for (int i = 0; i < 20; ++i) {
            engine::Random::Cosmetic().Value();
            second.push_back(engine::Random::Sim().Range(0, 1000));
        }
    }
    EXPECT_EQ(first, second);
    World w(Seeded(43));
    std::vector<int> other;
    for (int i = 0; i < 20; ++i) other.push_back(engine::Random::Sim().Range(0, 1000));
    EXPECT_NE(first, other);
}

TEST(EngineRandom, RangesStayInBounds) {
    engine::Rng rng(7);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 5000; ++i) {
        // The upper bound is excluded for integers, giving -3 to 3, but may be returned for
        // floats.
        int v = rng.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        sawMin |= v == -3;
        sawMax |= v == 3;
        float f = rng.Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // With 5000 draws over seven values both ends should turn up, and the fixed seed makes the
    // outcome the same on every run.
    EXPECT_TRUE(sawMin && sawMax);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
}

TEST(EngineCamera, ProjectsWorldPointsToPixelsAndBack) {
    World world;
    auto* go = GameObject::Create("cam");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    // This is half the visible height in world units: 10 units over 900 pixels make 90 pixels a
    // unit.
    cam->orthographicSize = 5;
    cam->pixelWidth = 1600;
    cam->pixelHeight = 900;
    go->transform().SetPosition({2, 1, -10});
    ASSERT_EQ(engine::Camera::main(), cam);

    engine::Vec3 centre = cam->WorldToScreenPoint({2, 1, 0});
    EXPECT_FLOAT_EQ(centre.x, 800);
    EXPECT_FLOAT_EQ(centre.y, 450);
    // Five units above the camera's y of 1 is 450 + 5 * 90 = 900, the top edge: screen y grows
    // upwards.
    engine::Vec3 top = cam->WorldToScreenPoint({2, 6, 0});
    EXPECT_FLOAT_EQ(top.y, 900);
    float halfWidth = 5 * 1600.0f / 900.0f;
    EXPECT_NEAR(cam->WorldToScreenPoint({2 - halfWidth, 1, 0}).x, 0, 1e-3);
    engine::Vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-3, 4, 0}));
    EXPECT_NEAR(back.x, -3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);

    // The tagged camera wins while enabled; without it any enabled camera serves, then none.
    auto* other = GameObject::Create("other")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), cam);
    // Deactivating the object is enough to take its camera out of main(), and Destroy below also
    // works at once, with no frame in between.
    go->SetActive(false);
    EXPECT_EQ(engine::Camera::main(), other);
    engine::Destroy(other->gameObject());
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

TEST(EngineLog, CaptureSeesOnlyLinesWrittenWhileAlive) {
    engine::Log::Info("before");
    engine::LogCapture cap;
    engine::Log::Warning("Failed to load game data file at: /x");
    engine::Log::Info("plain");
    EXPECT_EQ(cap.Texts(),
              (std::vector<std::string>{"Failed to load game data file at: /x", "plain"}));
    EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_FALSE(cap.Contains("before"));
}

TEST(EngineStorage, WorldOverrideWinsOverProcessDefault) {
    engine::Storage::SetDefaultPersistentDataPath("/tmp/brindle-default");
    {
        World world;
        EXPECT_EQ(engine::Storage::PersistentDataPath(), "/tmp/brindle-default");
        world.SetPersistentDataPath("/tmp/brindle-own");
        EXPECT_EQ(engine::Storage::PersistentDataPath(), "/tmp/brindle-own");
    }
    // Join leaves exactly one slash, whether or not the folder already ends in one.
    EXPECT_EQ(engine::Storage::Join("/a/", "b.dat"), "/a/b.dat");
    EXPECT_EQ(engine::Storage::Join("/a", "b.dat"), "/a/b.dat");
}

TEST(EngineHeadless, RunsFixedFramesUntilDone) {
    World world;
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    engine::HeadlessBackend backend(world, 0.02f);
    backend.RunFor(1.0f);
    EXPECT_EQ(counter->steps, 50);
    // Goes on from step 50 and needs 25 more frames, 0.5 s of the 10 allowed. The condition has to
    // be tested after each frame, or the count would overshoot 75.
    bool reached = backend.RunUntil([&] { return counter->steps >= 75; }, 10);
    EXPECT_TRUE(reached);
    EXPECT_EQ(counter->steps, 75);
    // A condition that never holds ends at the time limit and returns false.
    EXPECT_FALSE(backend.RunUntil([] { return false; }, 0.1f));
}
