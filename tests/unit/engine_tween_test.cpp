/*
 * Plays tweens and sequences by running world frames and checks the values they write, the
 * callbacks they fire and how they end. Tweens are made while a World is alive and move forward
 * only as it runs frames, through setters that change a transform or a plain float held by a
 * Probe. The tests cover easing curves, delays, loops, time scale, the order of events on a
 * sequence's timeline, and killing or completing early. The last ones cover targets that die
 * mid-tween and handles that outlive their tween and their world.
 */
#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "support/CaseNames.h"

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Sequence;
using engine::Time;
using engine::Transform;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;
using engine::World;

namespace {
constexpr float FRAME = 1.0f / 60;

// Rounds to the nearest number of frames, because a quotient such as 0.5 / (1 / 60) may land just
// under 30 and a plain cast would then lose a frame.
void Frames(World& world, float seconds, float frame = FRAME) {
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) world.Frame(frame);
}

// A float that tweens can drive, with a journal of what happened to it.
struct Probe {
    float value = 0;
    std::vector<std::string> log;
    // The closures keep a pointer to this probe, so it must stay where it is while the tween runs.
    // The linear ease replaces the default curve, which lets tests expect plain fractions of the
    // way.
    Tween To(float to, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
    // The text is copied into the callback, but the log is reached through the probe, which has to
    // be alive when the callback fires.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};
}  // namespace

TEST(Tween, ReachesItsEndValueExactlyAtItsDuration) {
    World world;
    GameObject* go = GameObject::Create("mover");
    go->transform().SetPosition({1, 1, 0});
    int completions = 0;
    Tween t =
        Tweens::Move(go->transform(), {3.3f, -2.1f, 0}, 1.0f).OnComplete([&] { ++completions; });
    // One frame short of the full second the tween must still be running. The comparison after the
    // next frame is exact, so the end value itself has to be written, not a sum that comes close
    // to it.
    Frames(world, 59 * FRAME);
    EXPECT_NE(go->transform().position(), Vec3(3.3f, -2.1f, 0));
    EXPECT_TRUE(t.IsActive());
    world.Frame(FRAME);
    EXPECT_EQ(go->transform().position(), Vec3(3.3f, -2.1f, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Another second of frames shows that the completion callback does not fire again.
    Frames(world, 1);
    EXPECT_EQ(completions, 1);
}

// The frame in which the tween is made adds no time to it. A tween of 0.5 s needs 30 frames after
// that one: 29 leave it active and the 30th ends it.
TEST(Tween, MadeDuringAFrameCountsFromThatFrame) {
    struct Starter : engine::Behaviour {
        Tween tween;
        void Start() override { tween = Tweens::LocalMoveX(transform(), 2, 0.5f); }
    };
    World world;
    auto* s = GameObject::Create("s")->AddComponent<Starter>();
    world.Frame(FRAME);  // Start runs here and makes the tween
    EXPECT_EQ(s->transform().localPosition().x, 0);
    Frames(world, 29 * FRAME);
    EXPECT_TRUE(s->tween.IsActive());
    world.Frame(FRAME);
    EXPECT_EQ(s->transform().localPosition().x, 2);
    EXPECT_FALSE(s->tween.IsActive());
}

// Used for failure output and for test names. The switch has no default, so compilers that check
// enum switches can point out a missing value; anything outside the list falls through to
// "Unknown".
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InQuint:
            return "InQuint";
        case Ease::OutQuint:
            return "OutQuint";
        case Ease::InOutQuint:
            return "InOutQuint";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InCirc:
            return "InCirc";
        case Ease::OutCirc:
            return "OutCirc";
        case Ease::InOutCirc:
            return "InOutCirc";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
    }
    return "Unknown";
}

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << EaseName(c.ease) << "(" << c.t << ") = " << c.expected;
}

class EaseCurves : public ::testing::TestWithParam<EaseCase> {};

// Input outside 0 to 1 is held at the ends, so -0.5 gives 0 and 1.5 gives 1. Between the ends a
// curve may leave that range, as InBack does with about -0.088 at 0.5, so only the ends are
// compared exactly.
TEST_P(EaseCurves, HitTheirEndsExactlyAndTheirShapeInBetween) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(engine::EaseValue(c.ease, 0), 0);
    EXPECT_EQ(engine::EaseValue(c.ease, 1), 1);
    EXPECT_EQ(engine::EaseValue(c.ease, -0.5f), 0);
    EXPECT_EQ(engine::EaseValue(c.ease, 1.5f), 1);
    EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EaseCurves,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
        EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
        EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
        EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f, 0.5f},
        EaseCase{Ease::InSine, 0.5f, 0.29289f}, EaseCase{Ease::OutSine, 0.5f, 0.70711f},
        EaseCase{Ease::InOutSine, 0.25f, 0.14645f}, EaseCase{Ease::InQuart, 0.5f, 0.0625f},
        EaseCase{Ease::OutQuint, 0.5f, 0.96875f}, EaseCase{Ease::InExpo, 0.5f, 0.03125f},
        EaseCase{Ease::InCirc, 0.6f, 0.2f}, EaseCase{Ease::InBack, 0.5f, -0.0876975f},
        EaseCase{Ease::OutBack, 0.5f, 1.0876975f}, EaseCase{Ease::OutElastic, 0.1f, 1.25f},
        EaseCase{Ease::InElastic, 0.9f, -0.25f}, EaseCase{Ease::OutBounce, 1 / 2.75f, 1.0f},
        EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
        EaseCase{Ease::InOutBounce, 0.5f, 0.5f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) {
        // The input is part of the name because some curves appear more than once, such as
        // InOutQuad at 0.25 and 0.75, and test names must be unique.
        return std::string(EaseName(info.param.ease)) + "_at_" + case_names::Number(info.param.t);
    });

TEST(Tween, DefaultEaseIsOutQuadAndCanBeChanged) {
    World world;
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    Frames(world, 0.5f);
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, while InQuad, used below, gives 0.5 *
    // 0.5 = 0.25, so the two values tell the curves apart.
    EXPECT_NEAR(v, 0.75f, 1e-5f);

    Tweens::Manager().SetDefaultEase(Ease::InQuad);
    float w = 0;
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 1.0f);
    Frames(world, 0.5f);
    EXPECT_NEAR(w, 0.25f, 1e-5f);
}

TEST(Tween, DelayHoldsTheStartAndReadsTheStartValueWhenItEnds) {
    World world;
    Probe p;
    Tween t = p.To(10, 1).SetDelay(0.5f).OnComplete(p.Note("done"));
    Frames(world, 0.25f);
    EXPECT_EQ(p.value, 0);
    p.value = 4;  // changed during the delay: the tween starts from here
    Frames(world, 0.25f + 0.5f);
    // The delay used up the first 0.25 s of this stretch, so the tween is halfway from 4 to 10: 4
    // + 6 * 0.5 = 7. Elapsed counts from the end of the delay and reads 0.5.
    EXPECT_NEAR(p.value, 7, 1e-4f);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
    Frames(world, 0.5f);
    EXPECT_EQ(p.value, 10);
    EXPECT_EQ(p.log, std::vector<std::string>{"done"});
}

TEST(Tween, RelativeEndIsAnOffsetFromTheStart) {
    World world;
    GameObject* go = GameObject::Create("pushed");
    go->transform().SetPosition({1, 2, 0});
    // The start x is 1, so the relative end is 1 + 0.5 = 1.5, and y keeps its value.
    Tweens::MoveX(go->transform(), 0.5f, 1).SetRelative();
    Frames(world, 1);
    EXPECT_EQ(go->transform().position(), Vec3(1.5f, 2, 0));
}

struct LoopCase {
    LoopType type;
    // A quarter of the way into the second loop: Restart begins again from 0 and reads 0.25,
    // Incremental builds on the first loop and reads 1.25, and Yoyo is on its way back at 0.75.
    float at1_25;
    // Incremental adds 1 per loop and ends at 3. Yoyo ends at 1 because its third loop runs
    // forward again.
    float atEnd;
};

const char* LoopName(LoopType type) {
    switch (type) {
        case LoopType::Restart:
            return "Restart";
        case LoopType::Yoyo:
            return "Yoyo";
        case LoopType::Incremental:
            return "Incremental";
    }
    return "Unknown";
}

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << LoopName(c.type) << ": " << c.at1_25 << " at 1.25 s, " << c.atEnd << " at the end";
}

class Loops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Loops, ThreeLoopsOfOneSecond) {
    const LoopCase& c = GetParam();
    World world;
    Probe p;
    p.To(1, 1).SetLoops(3, c.type).OnStepComplete(p.Note("step")).OnComplete(p.Note("done"));
    Frames(world, 1.25f);
    EXPECT_NEAR(p.value, c.at1_25, 1e-4f);
    Frames(world, 1.75f);
    EXPECT_EQ(p.value, c.atEnd);
    // The last loop reports its own step before the whole tween reports completion, so three loops
    // give three steps and then one "done".
    EXPECT_EQ(p.log, (std::vector<std::string>{"step", "step", "step", "done"}));
    Frames(world, 2);
    EXPECT_EQ(p.log.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Types, Loops,
                         ::testing::Values(LoopCase{LoopType::Restart, 0.25f, 1},
                                           LoopCase{LoopType::Incremental, 1.25f, 3},
                                           LoopCase{LoopType::Yoyo, 0.75f, 1}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             return std::string(LoopName(info.param.type));
                         });

TEST(Tween, EndlessIncrementalSpinOnUnscaledTimeKeepsTurningWhilePaused) {
    World world;
    GameObject* aura = GameObject::Create("aura");
    Tweens::LocalRotate(aura->transform(), 360, 10)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(world, 25, 0.05f);
    // 25 s at 360 degrees per 10 s makes 900. The angle is expected as a running total, not
    // wrapped to one turn.
    EXPECT_NEAR(aura->transform().localRotationZ(), 900, 1e-2f);
}

TEST(Tween, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    World world;
    Probe scaled, real;
    scaled.To(1, 1);
    real.To(1, 1).SetUpdate(true);
    Frames(world, 0.25f);
    Time::SetTimeScale(0);
    Frames(world, 0.5f);
    EXPECT_NEAR(scaled.value, 0.25f, 1e-4f);
    EXPECT_NEAR(real.value, 0.75f, 1e-4f);
    // The scaled tween has covered 0.25 s so far and gains 2 * 0.25, which brings it to 0.75. The
    // unscaled one has run 0.25 + 0.5 s and reaches its end after another 0.25.
    Time::SetTimeScale(2);
    Frames(world, 0.25f);
    EXPECT_NEAR(scaled.value, 0.75f, 1e-4f);
    EXPECT_EQ(real.value, 1);
}

// Two frame sizes: a long frame must cross the timeline in the same order as many short ones.
class SequenceOrder : public ::testing::TestWithParam<float> {};

// The timeline is: "early" at 0.25, a from 0 to 1, "cb" at 1, a gap to 1.5, b from 1.5 to 2.5, c
// joined to b's start and ending at 2, then "end" at 2.5. Items due at the same moment fire in the
// order they were appended, and the sequence's own completion comes last.
TEST_P(SequenceOrder, AppendIntervalJoinAndCallbacksInTimeOrder) {
    World world;
    Probe a, b, c;
    std::vector<std::string> log;
    auto note = [&log](std::string s) { return [&log, s] { log.push_back(s); }; };
    Sequence seq = Tweens::NewSequence();
    seq.Append(a.To(1, 1).OnComplete(note("a")))
        .AppendCallback(note("cb"))
        .AppendInterval(0.5f)
        .Append(b.To(1, 1).OnComplete(note("b")))
        .Join(c.To(1, 0.5f).OnComplete(note("c")))
        .InsertCallback(0.25f, note("early"))
        .AppendCallback(note("end"))
        .OnComplete(note("seq"));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    Frames(world, 3, GetParam());
    EXPECT_EQ(log, (std::vector<std::string>{"early", "a", "cb", "c", "b", "end", "seq"}));
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 1);
    EXPECT_EQ(c.value, 1);
    EXPECT_FALSE(seq.IsActive());
}

INSTANTIATE_TEST_SUITE_P(FrameSizes, SequenceOrder, ::testing::Values(FRAME, 3.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param == FRAME ? std::string("SixtiethsOfASecond")
                                                        : case_names::Number(info.param) + "s";
                         });

// Both scale tweens are made while the icon has scale 1, but the second must start from 1.5, the
// value it finds when its turn comes. Had it read the start when made, it would run from 1 to 1
// and the way back would show no 1.25.
TEST(Sequence, ChildrenWaitForTheirSlotAndStartFromTheValueBeforeThem) {
    World world;
    GameObject* icon = GameObject::Create("icon");
    Sequence seq = Tweens::NewSequence();
    seq.AppendInterval(0.5f)
        .Append(Tweens::Scale(icon->transform(), 1.5f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::Scale(icon->transform(), 1.0f, 0.5f).SetEase(Ease::Linear));
    Frames(world, 0.5f);
    EXPECT_EQ(icon->transform().localScale(), Vec3(1, 1, 1));
    Frames(world, 0.25f);
    EXPECT_NEAR(icon->transform().localScale().x, 1.25f, 1e-4f);
    Frames(world, 0.5f);
    EXPECT_NEAR(icon->transform().localScale().x, 1.25f, 1e-4f);  // on its way back
    Frames(world, 0.25f);
    EXPECT_EQ(icon->transform().localScale(), Vec3(1, 1, 1));
}

TEST(Sequence, EndlessRestartLoopReplaysTheTimeline) {
    World world;
    GameObject* entry = GameObject::Create("entry");
    Transform& t = entry->transform();
    int loops = 0;
    Sequence wobble = Tweens::NewSequence();
    wobble.Append(Tweens::LocalRotate(t, -4, 0.125f).SetEase(Ease::Linear))
        .Append(Tweens::LocalRotate(t, 4, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::LocalRotate(t, 0, 0.125f).SetEase(Ease::Linear))
        .SetLoops(-1)
        .OnStepComplete([&] { ++loops; });
    // Frames of 1/64 s are exact in binary, so each 0.5 s loop ends on a frame edge. The extra
    // 0.0625 s is half of the first child, halfway from 0 to -4.
    Frames(world, 3 * 0.5f + 0.0625f, 1.0f / 64);
    EXPECT_EQ(loops, 3);
    EXPECT_NEAR(t.localRotationZ(), -2, 1e-3f);
    Frames(world, 0.25f, 1.0f / 64);
    // Now 0.3125 s into the loop, the second child has done three quarters of its way from -4 to
    // 4, which is 2.
    EXPECT_NEAR(t.localRotationZ(), 2, 1e-3f);
    wobble.Kill();
    // A value set by hand after the kill must survive the following frames, which shows that the
    // sequence has stopped writing.
    t.SetLocalRotationZ(0);
    Frames(world, 1);
    EXPECT_EQ(t.localRotationZ(), 0);
    EXPECT_EQ(loops, 3);
}

TEST(Sequence, RefusesEditsOnceStartedAndTweensAlreadyRunning) {
    World world;
    Probe p, q, r;
    Tween running = p.To(1, 1);
    Sequence seq = Tweens::NewSequence();
    seq.Append(q.To(1, 1));
    // This frame starts both the lone tween and the sequence. From here on the sequence takes no
    // more children, and the running tween cannot be put into another one.
    world.Frame(FRAME);
    engine::LogCapture cap;
    seq.Append(r.To(2, 1));
    Sequence other = Tweens::NewSequence();
    other.Append(running);
    // One line for each refusal: a late child for a started sequence, and a running tween for a
    // fresh one. The durations below show that neither was added.
    EXPECT_EQ(cap.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(seq.Duration(), 1);
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    Frames(world, 1);
    EXPECT_EQ(r.value, 2);  // refused tweens still play on their own
    EXPECT_EQ(p.value, 1);
}

TEST(Tween, KillByTargetAndById) {
    World world;
    GameObject* monster = GameObject::Create("monster");
    GameObject* coin = GameObject::Create("coin");
    std::vector<std::string> log;
    auto note = [&log](std::string s) { return [&log, s] { log.push_back(s); }; };
    Tweens::MoveX(monster->transform(), 5, 1).OnComplete(note("push"));
    Sequence shake = Tweens::NewSequence();
    shake.Append(Tweens::LocalMoveY(monster->transform(), 1, 1)).OnComplete(note("shake"));
    Tweens::Scale(coin->transform(), 2, 1).SetId("pulse").OnComplete(note("pulse"));
    Frames(world, 0.5f);
    const Vec3 held = monster->transform().position();

    // The count is 2 because the sequence is found through the child that moves the monster and
    // counts as one. Neither completion callback runs, as the log shows further down.
    EXPECT_EQ(Tweens::Kill(monster), 2);
    EXPECT_FALSE(Tweens::IsTweening(monster));
    EXPECT_FALSE(shake.IsActive());
    // Passing true completes the tween before ending it, so the scale jumps to 2 and its callback
    // runs.
    EXPECT_EQ(Tweens::Kill(std::string_view("pulse"), true), 1);
    EXPECT_EQ(coin->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(log, std::vector<std::string>{"pulse"});

    Frames(world, 1);
    EXPECT_EQ(monster->transform().position(), held);
    EXPECT_EQ(log, std::vector<std::string>{"pulse"});
    EXPECT_EQ(Tweens::Manager().ActiveCount(), 0u);
}

// An endless tween has no last loop, so completing it at 2.5 s finishes the third one: the value
// goes to 1 and the completion callback fires once.
TEST(Tween, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    World world;
    Probe p;
    Tween t = p.To(1, 1).SetLoops(-1).OnComplete(p.Note("done"));
    Frames(world, 2.5f);
    t.Complete();
    EXPECT_EQ(p.value, 1);
    EXPECT_EQ(p.log, std::vector<std::string>{"done"});
    EXPECT_FALSE(t.IsActive());
}

// A tween whose target is destroyed ends quietly: no value is written after the destruction and
// no callback runs, for single tweens and for sequences holding one.
TEST(Tween, TargetDestroyedMidTweenEndsQuietly) {
    World world;
    GameObject* meteor = GameObject::Create("meteor");
    GameObject* other = GameObject::Create("other");
    int callbacks = 0;
    Tween fall = Tweens::Move(meteor->transform(), {0, -5, 0}, 1).OnComplete([&] { ++callbacks; });
    Sequence seq = Tweens::NewSequence();
    // At 0.5 s the first child has finished and the meteor's scaling is under way. Losing the
    // target of one child must end the whole sequence, including the callbacks that come after it.
    seq.Append(Tweens::Move(other->transform(), {1, 0, 0}, 0.25f))
        .Append(Tweens::Scale(meteor->transform(), 3, 1))
        .AppendCallback([&] { ++callbacks; })
        .OnComplete([&] { ++callbacks; });
    Probe bound;
    // This tween writes only to the probe; SetTarget is all that ties its life to the meteor.
    bound.To(1, 1).SetTarget(meteor).OnComplete([&] { ++callbacks; });
    Frames(world, 0.5f);
    engine::Destroy(meteor);
    // The handles report the end right after Destroy, without waiting for a frame.
    EXPECT_FALSE(fall.IsActive());
    EXPECT_FALSE(seq.IsActive());
    const float boundAtDestroy = bound.value;
    Frames(world, 2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(bound.value, boundAtDestroy);
    EXPECT_EQ(Tweens::Kill(meteor), 0);
    fall.Kill(true);  // harmless on an ended tween
    EXPECT_EQ(callbacks, 0);
}

// A new object built where a dead target lived is another object: killing its tweens (with
// completion) must not reach, and complete, the dead target's tween.
TEST(Tween, KillByTargetSkipsTheTweenOfADeadObjectAtTheSameAddress) {
    struct Body : engine::Object {};
    World world;
    alignas(Body) unsigned char storage[sizeof(Body)];
    // Placement new into one buffer makes both objects share an address, which separate
    // allocations could not promise. Each destructor is then called by hand, since the buffer is
    // not freed through delete.
    auto* dead = new (storage) Body;
    Probe bound;
    bound.To(1, 1).SetTarget(dead).OnComplete(bound.Note("dead target completed"));
    Frames(world, 0.25f);
    dead->~Body();
    auto* reborn = new (storage) Body;
    ASSERT_EQ(static_cast<void*>(dead), static_cast<void*>(reborn));
    Probe own;
    own.To(1, 1).SetTarget(reborn).OnComplete(own.Note("done"));

    // Just the new object's tween may be counted and completed. The old one stays partway, below
    // 1, and does not finish in the frames that follow either.
    EXPECT_EQ(Tweens::Kill(reborn, true), 1);
    EXPECT_EQ(own.log, std::vector<std::string>{"done"});
    EXPECT_TRUE(bound.log.empty());
    EXPECT_LT(bound.value, 1);
    Frames(world, 1);
    EXPECT_TRUE(bound.log.empty());
    reborn->~Body();
}

TEST(Tween, CallbackThatDestroysItsOwnTargetAndStartsMore) {
    World world;
    GameObject* coin = GameObject::Create("coin");
    Probe next;
    // The callback removes the target of the very tween that is completing and adds a tween while
    // the current ones are being updated. The new one needs 0.5 s, so the 1.5 s run below leaves
    // time to spare.
    Tweens::Move(coin->transform(), {1, 1, 0}, 0.5f).OnComplete([&] {
        engine::Destroy(coin);
        next.To(1, 0.5f);
    });
    Frames(world, 1.5f);
    EXPECT_EQ(next.value, 1);
}

TEST(Tween, HandlesStaySafeAfterTheTweenAndItsWorldAreGone) {
    // Both handles are declared outside the block so that they outlive the world made in it.
    Tween kept;
    Sequence keptSeq;
    {
        World world;
        Probe p;
        kept = p.To(1, 0.1f);
        keptSeq = Tweens::NewSequence();
        Frames(world, 0.2f);
        EXPECT_FALSE(kept.IsActive());
        EXPECT_FALSE(keptSeq.IsActive());  // an empty sequence completes on its first frame
        // Setters on an ended tween must have no effect. The callback fails the test if it is ever
        // run, so it also watches the Kill with completion after the block.
        kept.SetEase(Ease::OutBack).SetLoops(3).OnComplete([] { FAIL(); });
    }
    EXPECT_FALSE(kept.IsActive());
    EXPECT_FALSE(keptSeq.IsActive());
    kept.Kill(true);
    // Calls on dead handles still return something that can be chained, and Elapsed reads 0 once
    // there is no tween behind the handle.
    keptSeq.Append(kept).Kill(true);
    EXPECT_EQ(kept.Elapsed(), 0);
}
