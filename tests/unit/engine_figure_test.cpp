/*
 * Drives animated figures and timed effects through simulated frames and checks when they end,
 * what they report and what they leave current. The figure tests share a fixture that builds one
 * object in its own World and records the animation names passed to a figure-wide listener. The
 * tests set tracks, advance the world by hand, then compare that record with the entries they
 * hold. Expected counts follow from the animation lengths given in SetUp and from a step of 1/60
 * s, so changing either shifts many expectations. The authoring and effect tests build their own
 * World first and create their objects afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/Log.h"
#include "engine/WeakRef.h"
#include "engine/World.h"
#include "support/CaseNames.h"

using engine::Effect;
using engine::Figure;
using engine::FigureTrackEntry;
using engine::GameObject;
using engine::Time;
using engine::World;

namespace {
constexpr float FRAME = 1.0f / 60;

// Turns a span into whole frames, rounding to the nearest because the float quotient may land just
// under an integer and truncation would then lose a frame. With the default step, 0.05 s gives 3
// frames and 0.75 s gives 45. A span under half a frame runs none.
void Frames(World& world, float seconds, float frame = FRAME) {
    const int frames = static_cast<int>(seconds / frame + 0.5f);
    for (int i = 0; i < frames; ++i) world.Frame(frame);
}

// A monster-like figure: a once attack, a looping walk, a long death; the figure-wide listener
// journals every end it hears about.
class FigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Authored fields are in place before the figure wakes, as the content loader does it.
        go = GameObject::Create("goblin");
        go->SetActive(false);
        figure = go->AddComponent<Figure>();
        figure->skins = {"A", "B"};
        // Each entry holds a name, a length in seconds and the loop flag used when a caller passes
        // none. Attack ends after 60 default frames, a move loop after 30, die after 120.
        figure->animations = {{"attack", 1.0f, false}, {"move", 0.5f, true}, {"die", 2.0f, false}};
        go->SetActive(true);
        figure->AddCompleteListener([this](FigureTrackEntry& e) { heard.push_back(e.Animation); });
    }
    // Counts ends of one animation across all tracks, since the journal keeps names without track
    // numbers.
    int Heard(const std::string& name) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), name));
    }

    World world;
    GameObject* go = nullptr;
    Figure* figure = nullptr;
    // Names in the order the ends were reported; a looping animation adds its name again at each
    // loop.
    std::vector<std::string> heard;
};
}  // namespace

TEST_F(FigureTest, OnceAnimationCompletesOnceAtItsEndAndHoldsItsLastPose) {
    int own = 0;
    auto entry = figure->SetAnimation(0, "attack", false);
    ASSERT_TRUE(entry);
    entry->Complete = [&](FigureTrackEntry&) { ++own; };
    // One frame short of the 1 s attack, so the next single frame has to be the one that completes
    // it.
    Frames(world, 59 * FRAME);
    EXPECT_EQ(own, 0);
    world.Frame(FRAME);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"attack"});
    Frames(world, 3);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(Heard("attack"), 1);
    // A finished once entry stays current when nothing is queued, and its animation time stays at
    // the full length however long the world runs on.
    EXPECT_EQ(figure->GetCurrent(0), entry);
    EXPECT_FLOAT_EQ(entry->AnimationTime(), 1.0f);
}

TEST_F(FigureTest, LoopingAnimationCompletesAtEveryLoopEvenWithinOneLongFrame) {
    auto entry = figure->SetAnimation(0, "move", true);
    Frames(world, 2);
    EXPECT_EQ(Heard("move"), 4);
    // A single 1 s frame spans two 0.5 s loops and must report both, taking the count from 4 to 6.
    world.Frame(1.0f);
    EXPECT_EQ(Heard("move"), 6);
    EXPECT_EQ(entry->CompleteCount, 6);
    EXPECT_NEAR(entry->AnimationTime(), 0, 1e-4f);
}

TEST_F(FigureTest, AuthoredLoopIsUsedWhenTheCallerDoesNotSay) {
    EXPECT_TRUE(figure->SetAnimation(0, "move")->Loop);
    EXPECT_FALSE(figure->SetAnimation(1, "attack")->Loop);
}

TEST_F(FigureTest, QueuedAnimationFollowsTheEndOfTheCurrentOne) {
    std::string currentWhenAttackEnded;
    auto attack = figure->SetAnimation(0, "attack", false);
    // Runs while the finished entry is still current; the switch to the queued one comes after
    // this callback, within the same frame.
    attack->Complete = [&](FigureTrackEntry&) {
        currentWhenAttackEnded = figure->GetCurrent(0)->Animation;
    };
    // A delay of 0 means starting when the current animation ends, not at once.
    auto move = figure->AddAnimation(0, "move", true, 0);
    ASSERT_TRUE(move);
    Frames(world, 0.5f);
    EXPECT_EQ(figure->GetCurrent(0), attack);
    Frames(world, 0.5f);
    EXPECT_EQ(currentWhenAttackEnded, "attack");
    EXPECT_EQ(figure->GetCurrent(0), move);
    Frames(world, 0.25f);
    EXPECT_NEAR(move->TrackTime, 0.25, 1e-4);
    Frames(world, 0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"attack", "move"}));
}

TEST_F(FigureTest, QueueBehindALoopWaitsForTheLoopUnderWayAndSetAnimationDropsTheQueue) {
    figure->SetAnimation(0, "move", true);
    Frames(world, 0.75f);
    // At 0.75 s the walk is halfway through its second loop, so die has to wait until 1.0 s: at
    // 0.95 s move is still current, and 0.05 s later die takes over.
    auto die = figure->AddAnimation(0, "die", false, 0);
    Frames(world, 0.2f);
    EXPECT_EQ(figure->GetCurrent(0)->Animation, "move");
    Frames(world, 0.05f);
    EXPECT_EQ(figure->GetCurrent(0), die);

    figure->SetAnimation(1, "attack", false);
    figure->AddAnimation(1, "move", true, 0);
    // Replaces attack and discards the move queued behind it. After 3 s, well past the 2 s die, a
    // surviving queue entry would have become current.
    figure->SetAnimation(1, "die", false);
    Frames(world, 3);
    EXPECT_EQ(figure->GetCurrent(1)->Animation, "die");
}

TEST_F(FigureTest, PositiveDelayCountsFromThePreviousEntrysStart) {
    figure->SetAnimation(0, "die", false);
    // The 0.5 s is measured from the start of die, so attack cuts in there although die lasts 2 s,
    // and the interrupted animation reports no end.
    figure->AddAnimation(0, "attack", false, 0.5f);
    Frames(world, 0.5f);
    EXPECT_EQ(figure->GetCurrent(0)->Animation, "attack");
    EXPECT_EQ(Heard("die"), 0);  // cut before its end
}

struct PaceCase {
    float figureScale;
    float trackScale;
    float completesAt;
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case, so it must
// stay in the same namespace as the struct.
void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << "figure x" << c.figureScale << ", track x" << c.trackScale << ", ends at "
        << c.completesAt << " s";
}

class FigurePace : public FigureTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(FigurePace, TimeScalesStretchTheAnimation) {
    const PaceCase& c = GetParam();
    figure->timeScale = c.figureScale;
    // Set before the animation starts: the scale belongs to the track and applies to entries put
    // on it later.
    figure->SetTrackTimeScale(0, c.trackScale);
    figure->SetAnimation(0, "attack", false);
    // Stops six frames early to show that the end hasn't come too soon, then plays those six.
    Frames(world, c.completesAt - 0.1f);
    EXPECT_EQ(Heard("attack"), 0);
    Frames(world, 0.1f);
    EXPECT_EQ(Heard("attack"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, FigurePace,
                         ::testing::Values(PaceCase{1, 1, 1}, PaceCase{1, 0.5f, 2},
                                           PaceCase{2, 1, 0.5f}, PaceCase{2, 0.5f, 1}),
                         [](const ::testing::TestParamInfo<PaceCase>& info) {
                             // Both scales go into the name because either one alone repeats
                             // across the rows, and GoogleTest requires unique test names.
                             return "Figure" + case_names::Number(info.param.figureScale) +
                                    "_Track" + case_names::Number(info.param.trackScale);
                         });

// A walk's clock set by hand anywhere, before zero or far along: one frame ends a loop exactly
// when it passes a multiple of the loop's length.
struct LoopClockCase {
    const char* name;
    double trackTime;  // seconds, set before the frame
    int ends;          // loop ends the next 1/60 s frame reports
};

void PrintTo(const LoopClockCase& c, std::ostream* os) {
    *os << "walk clock at " << c.trackTime << " s, " << c.ends << " end(s)";
}

class FigureLoopClock : public FigureTest, public ::testing::WithParamInterface<LoopClockCase> {};

TEST_P(FigureLoopClock, OneFrameEndsALoopOnlyAcrossALoopBoundary) {
    const LoopClockCase& c = GetParam();
    auto entry = figure->SetAnimation(0, "move", true);  // 0.5 s a loop
    entry->TrackTime = c.trackTime;
    world.Frame(FRAME);
    EXPECT_EQ(entry->CompleteCount, c.ends);
    EXPECT_EQ(Heard("move"), c.ends);
}

// A frame adds about 0.0167 s. From 0.49 the clock reaches 0.507 and passes 0.5; from -0.01 it
// passes 0; from -0.51 it reaches -0.493 and passes -0.5. From -0.3 it only gets to -0.283, so no
// loop ends. At 1e300 the step is too small to change a double, so the clock stands still and
// nothing may be reported.
INSTANTIATE_TEST_SUITE_P(Clocks, FigureLoopClock,
                         ::testing::Values(LoopClockCase{"MidLoop", 0.2, 0},
                                           LoopClockCase{"JustBeforeAnEnd", 0.49, 1},
                                           LoopClockCase{"ThirdLoopEnds", 1.49, 1},
                                           LoopClockCase{"RewoundJustBeforeZero", -0.01, 1},
                                           LoopClockCase{"RewoundWithinALoop", -0.3, 0},
                                           LoopClockCase{"RewoundAcrossMinusOneLoop", -0.51, 1},
                                           LoopClockCase{"TooFarAlongToMove", 1e300, 0}),
                         [](const ::testing::TestParamInfo<LoopClockCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FigureTest, TrackTimeScaleIsPerTrackAndGameTimeScaleZeroFreezes) {
    figure->SetTrackTimeScale(1, 0.5f);
    auto fast = figure->SetAnimation(0, "die", false);
    auto slow = figure->SetAnimation(1, "die", false);
    Frames(world, 1);
    EXPECT_NEAR(fast->TrackTime, 1.0, 1e-4);
    EXPECT_NEAR(slow->TrackTime, 0.5, 1e-4);
    Time::SetTimeScale(0);
    Frames(world, 1);
    EXPECT_NEAR(fast->TrackTime, 1.0, 1e-4);
}

// Track 0 lies in the figure and the others beside it: a track opened past the end (with empty
// ones between) before track 0 keeps each track's entry and clock its own.
TEST_F(FigureTest, TracksOpenedOutOfOrderKeepTheirOwnEntriesAndClocks) {
    figure->SetTrackTimeScale(3, 0.25f);
    auto far = figure->SetAnimation(3, "die", false);
    // Opening track 3 first makes the count four, with tracks 1 and 2 left empty; starting track 0
    // afterwards adds none.
    EXPECT_EQ(figure->trackCount(), 4);
    EXPECT_EQ(figure->GetCurrent(1), nullptr);
    auto first = figure->SetAnimation(0, "die", false);
    EXPECT_EQ(figure->trackCount(), 4);
    Frames(world, 1);
    EXPECT_NEAR(first->TrackTime, 1.0, 1e-4);
    EXPECT_NEAR(far->TrackTime, 0.25, 1e-4);
    EXPECT_FLOAT_EQ(figure->TrackTimeScale(0), 1);
    EXPECT_FLOAT_EQ(figure->TrackTimeScale(3), 0.25f);
    figure->ClearTracks();
    EXPECT_EQ(figure->GetCurrent(0), nullptr);
    EXPECT_EQ(figure->GetCurrent(3), nullptr);
}

TEST_F(FigureTest, UnknownNamesLogOnceAndChangeNothing) {
    auto move = figure->SetAnimation(0, "move", true);
    engine::LogCapture cap;
    EXPECT_EQ(figure->SetAnimation(0, "jump", true), nullptr);
    EXPECT_EQ(figure->SetAnimation(0, "jump", false), nullptr);
    EXPECT_EQ(figure->AddAnimation(0, "jump", false, 0), nullptr);
    EXPECT_EQ(figure->SetAnimation(-1, "move", true), nullptr);
    EXPECT_FALSE(figure->SetSkin("Z"));
    // Five refused calls leave three lines, so the repeated unknown name doesn't log on every
    // call.
    ASSERT_EQ(cap.Lines().size(), 3u);
    EXPECT_EQ(cap.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_TRUE(cap.Contains("jump"));
    EXPECT_TRUE(cap.Contains("Z"));
    EXPECT_EQ(figure->GetCurrent(0), move);
    EXPECT_EQ(figure->skin, "A");
    EXPECT_TRUE(figure->SetSkin("B"));
    EXPECT_EQ(figure->skin, "B");
    Frames(world, 1);
    // The walk begun before the refused calls played on undisturbed and finished two loops in 1 s.
    EXPECT_EQ(Heard("move"), 2);
}

TEST_F(FigureTest, ClearTrackStopsTheNotices) {
    figure->SetAnimation(0, "move", true);
    figure->AddAnimation(0, "attack", false, 0);
    // Drops the queued attack along with the current walk; otherwise attack would have had time to
    // end within the 2 s that follow.
    figure->ClearTrack(0);
    Frames(world, 2);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(figure->GetCurrent(0), nullptr);
}

TEST_F(FigureTest, ListenerThatRemovesTheObjectStopsTheFigure) {
    figure->SetAnimation(0, "move", true);
    figure->SetAnimation(1, "move", true);
    // Added after the fixture's journal listener. The 1 s frame would bring two loop ends on each
    // of two tracks, yet only one is recorded: destroying the object inside a callback must cancel
    // the rest of that frame's notices, on both tracks.
    figure->AddCompleteListener([this](FigureTrackEntry&) { engine::Destroy(go); });
    world.Frame(1.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"move"});
    Frames(world, 1);
}

TEST_F(FigureTest, ListenerThatPoolsTheObjectAwayStopsItUntilItIsShownAgain) {
    auto die = figure->SetAnimation(0, "die", false);
    // The entry's own callback runs before the figure-wide listeners. Hiding the object here keeps
    // the end of die out of the journal, and the walk started in the same callback must not
    // advance while the object is hidden.
    die->Complete = [this](FigureTrackEntry&) {
        go->SetActive(false);
        figure->SetAnimation(0, "move", true);
    };
    Frames(world, 3);
    EXPECT_EQ(heard, std::vector<std::string>{});
    go->SetActive(true);
    // Exactly one loop is heard, so the walk's clock began from zero on showing and took nothing
    // from the second that passed while hidden.
    Frames(world, 0.5f);
    EXPECT_EQ(heard, std::vector<std::string>{"move"});
}

TEST_F(FigureTest, RemovedListenerHearsNothingMore) {
    int calls = 0;
    int id = figure->AddCompleteListener([&](FigureTrackEntry&) { ++calls; });
    figure->SetAnimation(0, "move", true);
    Frames(world, 0.5f);
    figure->RemoveCompleteListener(id);
    Frames(world, 1);
    EXPECT_EQ(calls, 1);
    // The journal listener still hears all three loops in 1.5 s; removing one listener by its id
    // leaves the others in place.
    EXPECT_EQ(Heard("move"), 3);
}

TEST(FigureAuthoring, StartAnimationSkinAndSetupColour) {
    World world;
    GameObject* go = GameObject::Create("tower");
    go->SetActive(false);
    auto* figure = go->AddComponent<Figure>();
    figure->skins = {"A", "B"};
    figure->animations = {{"idle1", 1, true}};
    figure->startAnimation = "idle1";
    figure->color = {1, 1, 1, 0.8f};
    go->SetActive(true);
    // No skin was chosen, so the first in the list is taken when the figure wakes.
    EXPECT_EQ(figure->skin, "A");
    ASSERT_TRUE(figure->GetCurrent(0));
    EXPECT_TRUE(figure->GetCurrent(0)->Loop);
    figure->color.a = 0.5f;
    // Restores the colour the figure had when it woke, here alpha 0.8, without disturbing the
    // running animation.
    figure->SetToSetupPose();
    EXPECT_FLOAT_EQ(figure->color.a, 0.8f);
    EXPECT_EQ(figure->GetCurrent(0)->Animation, "idle1");
}

TEST(EffectTest, StopsByItselfAfterItsDurationUnlessLooping) {
    World world;
    auto* once = GameObject::Create("hit")->AddComponent<Effect>();
    auto* looping = GameObject::Create("fire")->AddComponent<Effect>();
    // The objects are already active, so both effects are playing by now; a duration set before
    // the first frame still counts.
    once->duration = 1;
    looping->duration = 1;
    looping->loop = true;
    EXPECT_TRUE(once->isPlaying());
    Frames(world, 59 * FRAME);
    EXPECT_TRUE(once->isPlaying());
    world.Frame(FRAME);
    EXPECT_FALSE(once->isPlaying());
    // Reaching the end stops play but leaves the effect alive. As the looping one shows below,
    // Stop ends playing and Clear is what ends being alive.
    EXPECT_TRUE(once->isAlive());
    Frames(world, 2);
    EXPECT_TRUE(looping->isPlaying());
    // The clock of a looping effect keeps counting across loops: 1 s plus 2 s reads 3, not a value
    // wrapped to the 1 s duration.
    EXPECT_NEAR(looping->time(), 3, 1e-3f);
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
    looping->Clear();
    EXPECT_FALSE(looping->isAlive());
}

TEST(EffectTest, ShowingTheObjectReplaysAndStopActionsEndIt) {
    World world;
    GameObject* stun = GameObject::Create("stun");
    auto* effect = stun->AddComponent<Effect>();
    effect->duration = 0.5f;
    effect->stopAction = Effect::StopAction::Disable;
    Frames(world, 0.5f);
    EXPECT_FALSE(stun->activeSelf());
    stun->SetActive(true);
    EXPECT_TRUE(effect->isPlaying());
    Time::SetTimeScale(0);
    // A full second of frames at scale 0 uses up none of the 0.5 s duration, so the replay still
    // has all of it left once the scale is back to 1.
    Frames(world, 1);
    EXPECT_TRUE(effect->isPlaying());
    Time::SetTimeScale(1);
    Frames(world, 0.5f);
    EXPECT_FALSE(stun->activeSelf());

    GameObject* boom = GameObject::Create("boom");
    boom->SetActive(false);
    auto* quiet = boom->AddComponent<Effect>();
    quiet->playOnAwake = false;
    quiet->stopAction = Effect::StopAction::Destroy;
    boom->SetActive(true);
    // The stop action destroys the object, so its end is observed through a weak reference rather
    // than the raw pointer.
    engine::WeakRef<GameObject> boomRef(boom);
    Frames(world, 2);
    // An effect that never played doesn't trigger its stop action, however long the world runs.
    EXPECT_TRUE(boomRef);
    EXPECT_FALSE(quiet->isPlaying());
    quiet->Play();
    // No duration is set on this effect, so the check relies on the default one running out within
    // a second.
    Frames(world, 1);
    EXPECT_FALSE(boomRef);
}
