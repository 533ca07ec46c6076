#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/MotionHistory.h"

using engine::GameObject;
using engine::MotionHistory;
using engine::Vec3;
using engine::World;

namespace {

// Walks 0.1 world units along x every physics step.
struct Walker : engine::Behaviour {
    void FixedUpdate() override {
        transform().SetPosition(transform().position() + Vec3{0.1f, 0, 0});
    }
};

class MotionHistoryTest : public ::testing::Test {
protected:
    MotionHistoryTest() : world_() {
        walker_ = GameObject::Create("Walker");
        walker_->AddComponent<Walker>();
        history_ = &world_.System<MotionHistory>();
        history_->Watch({walker_});
    }
    // A frame of 1.5 physics steps: one step runs and half a step stays in the accumulator.
    void StepAndAHalf() { world_.Frame(engine::Clock::FIXED_DELTA_TIME * 1.5f); }
    float Alpha() const {
        return static_cast<float>(world_.clock().accumulator / engine::Clock::FIXED_DELTA_TIME);
    }

    World world_;
    GameObject* walker_ = nullptr;
    MotionHistory* history_ = nullptr;
};

TEST_F(MotionHistoryTest, DrawsBetweenTheLastTwoSteps) {
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);  // first step: nothing to go back to yet
    StepAndAHalf();
    ASSERT_NEAR(Alpha(), 0.5f, 1e-3f);
    const Vec3 now = walker_->transform().position();
    const Vec3 drawn = history_->DrawPosition(*walker_, Alpha());
    EXPECT_NEAR(drawn.x, now.x - 0.05f, 1e-4f);
    EXPECT_NEAR(history_->DrawPosition(*walker_, 1).x, now.x, 1e-4f);
    EXPECT_NEAR(history_->DrawPosition(*walker_, 0).x, now.x - 0.1f, 1e-4f);
    EXPECT_NEAR(history_->Velocity(*walker_).x, 0.1f / engine::Clock::FIXED_DELTA_TIME, 1e-3f);
}

TEST_F(MotionHistoryTest, ShowsMotionMadeAfterTheLastStepInFull) {
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);
    StepAndAHalf();
    // A tween lifts it after the step: the lift is not spread over the step.
    walker_->transform().SetPosition(walker_->transform().position() + Vec3{0, 1, 0});
    const Vec3 now = walker_->transform().position();
    const Vec3 drawn = history_->DrawPosition(*walker_, 0.5f);
    EXPECT_NEAR(drawn.y, now.y, 1e-4f);
    EXPECT_NEAR(drawn.x, now.x - 0.05f, 1e-4f);
}

TEST_F(MotionHistoryTest, AJumpOrAnUnwatchedObjectIsDrawnWhereItIs) {
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);
    walker_->transform().SetPosition({50, 0, 0});
    StepAndAHalf();
    EXPECT_EQ(history_->DrawPosition(*walker_, 0.2f), walker_->transform().position());
    EXPECT_EQ(history_->Velocity(*walker_), Vec3{});

    GameObject* other = GameObject::Create("Other");
    other->transform().SetPosition({1, 2, 0});
    EXPECT_EQ(history_->DrawPosition(*other, 0.2f), Vec3(1, 2, 0));
}

TEST_F(MotionHistoryTest, ForgetsObjectsNoLongerWatchedAndSurvivesTheirDestruction) {
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);
    StepAndAHalf();
    engine::Destroy(walker_);
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);  // steps with a dead entry
    history_->Watch({});
    EXPECT_EQ(history_->watchedCount(), 0u);
}

// A crowd whose drawn set changes between frames, as monsters come and go: the kept ones keep
// their motion whatever the order they are asked in, newcomers start still, an object listed twice
// is watched once.
TEST_F(MotionHistoryTest, AChangingCrowdKeepsTheMotionOfThoseStillWatched) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 100; ++i) {
        crowd.push_back(GameObject::Create("Walker"));
        crowd.back()->AddComponent<Walker>();
    }
    history_->Watch(crowd);
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);

    std::vector<GameObject*> kept(crowd.begin() + 40, crowd.end());
    std::vector<GameObject*> fresh;
    for (int i = 0; i < 30; ++i) {
        fresh.push_back(GameObject::Create("Newcomer"));
        fresh.back()->AddComponent<Walker>();
    }
    std::vector<GameObject*> next = fresh;
    next.insert(next.end(), kept.rbegin(), kept.rend());
    next.push_back(kept.front());  // listed twice
    history_->Watch(next);
    EXPECT_EQ(history_->watchedCount(), kept.size() + fresh.size());

    const float speed = 0.1f / engine::Clock::FIXED_DELTA_TIME;
    for (std::size_t i = 0; i < kept.size(); i += 7)  // out of the watched order
        EXPECT_NEAR(history_->Velocity(*kept[i]).x, speed, 1e-3f) << "kept walker " << i;
    for (GameObject* f : fresh) EXPECT_EQ(history_->Velocity(*f), Vec3{});
    EXPECT_EQ(history_->Velocity(*crowd.front()), Vec3{}) << "dropped from the watch";

    // Their record starts where they were watched, so the next step is motion.
    world_.Frame(engine::Clock::FIXED_DELTA_TIME);
    for (GameObject* f : fresh) EXPECT_NEAR(history_->Velocity(*f).x, speed, 1e-3f);
}

}  // namespace
