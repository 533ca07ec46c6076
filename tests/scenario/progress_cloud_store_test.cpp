/*
 * Drives the cloud store of a real engine::World whose data folder is a fresh temporary one. Save
 * and Load turn the callback calls into return values by running frames until the answer comes,
 * and NewRun builds a new world on the same folder to act as a restart of the game. What must
 * outlast a run therefore has to be on disk, while the sign-in is made again after NewRun.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "services/CloudServices.h"
#include "services/MainThreadQueue.h"

namespace fs = std::filesystem;

namespace {

struct CloudStoreTest : ::testing::Test {
    fs::path dir;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        char pattern[] = "/tmp/brindle-cloud-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        NewRun();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    void NewRun() {
        // The old world goes first: plain assignment would build the new one while the old is
        // still alive on the same folder.
        world.reset();
        engine::WorldOptions options;
        options.persistentDataPath = dir.string();
        world = std::make_unique<engine::World>(options);
    }
    CloudServices& cloud() { return world->System<CloudServices>(); }
    void Frame() {
        // Waiting first means that work already started is finished before the frame runs, so the
        // number of frames an answer takes does not hang on thread timing.
        cloud().WaitIdle();
        world->Frame(0.02f);
    }
    CloudAnswer Save(std::map<std::string, std::string> values) {
        std::optional<CloudAnswer> got;
        cloud().SaveValues(std::move(values), [&](const CloudAnswer& a) { got = a; });
        EXPECT_FALSE(got) << "answered before the call returned";
        // With no answer after three frames the result is a failure, so a lost callback fails the
        // test instead of hanging it.
        for (int i = 0; i < 3 && !got; ++i) Frame();
        return got.value_or(CloudAnswer::Failure("no answer"));
    }
    CloudAnswer Load(std::vector<std::string> keys) {
        std::optional<CloudAnswer> got;
        cloud().LoadValues(std::move(keys), [&](const CloudAnswer& a) { got = a; });
        EXPECT_FALSE(got) << "answered before the call returned";
        for (int i = 0; i < 3 && !got; ++i) Frame();
        return got.value_or(CloudAnswer::Failure("no answer"));
    }
};

}  // namespace

TEST_F(CloudStoreTest, EveryCallFailsWhileNoPlayerIsSignedIn) {
    EXPECT_FALSE(Load({"data"}).ok);
    EXPECT_FALSE(Save({{"data", "x"}}).ok);
    EXPECT_FALSE(fs::exists(dir / "cloud"));
}

TEST_F(CloudStoreTest, EntriesBelongToTheirPlayerAndLastAcrossRuns) {
    cloud().SignIn("alice");
    ASSERT_TRUE(Save({{"data", "alice's"}, {"other", "o"}}).ok);
    cloud().SignIn("bob/../evil");
    auto bob = Load({"data"});
    ASSERT_TRUE(bob.ok);
    // A player without entries gets a good answer with nothing in it, not a failure.
    EXPECT_TRUE(bob.values.empty());
    ASSERT_TRUE(Save({{"data", "bob's"}}).ok);
    NewRun();
    cloud().SignIn("alice");
    auto alice = Load({"data", "missing"});
    ASSERT_TRUE(alice.ok);
    EXPECT_EQ(alice.values, (std::map<std::string, std::string>{{"data", "alice's"}}));
    // Ids are escaped into file names, never used as paths.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".."), std::string::npos) << e.path();
}

TEST_F(CloudStoreTest, AnonymousIdentityIsTheSameOnEveryRunOfThisDevice) {
    std::string first;
    bool ok = false;
    cloud().SignInAnonymously([&](bool success, const std::string&) { ok = success; });
    EXPECT_FALSE(cloud().IsSignedIn());
    Frame();
    ASSERT_TRUE(ok);
    first = cloud().PlayerId();
    EXPECT_FALSE(first.empty());
    NewRun();
    cloud().SignInAnonymously(nullptr);
    Frame();
    EXPECT_EQ(cloud().PlayerId(), first);
}

TEST_F(CloudStoreTest, FaultSwitchMakesTheStoreOfflineRefusingOrSlow) {
    cloud().SignIn("p");
    ASSERT_TRUE(Save({{"data", "kept"}}).ok);

    cloud().SetFaults({.offline = true});
    EXPECT_FALSE(Save({{"data", "lost"}}).ok);
    // Starts true, so only a callback that reports failure can make it false.
    bool signedIn = true;
    cloud().SignOut();
    cloud().SignInAnonymously([&](bool success, const std::string&) { signedIn = success; });
    Frame();
    EXPECT_FALSE(signedIn);
    cloud().SignIn("p");

    cloud().SetFaults({.failing = true});
    auto refused = Load({"data"});
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.empty());

    cloud().SetFaults({.delaySeconds = 0.5});
    std::optional<CloudAnswer> slow;
    cloud().LoadValues({"data"}, [&](const CloudAnswer& a) { slow = a; });
    // Twenty frames of 0.02 s make 0.4 s, short of the 0.5 s delay; ten more reach 0.6 s. Load
    // gives up after three frames, so the call is made directly here.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(slow);
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->values.at("data"), "kept");
}

TEST_F(CloudStoreTest, AnswersForAnEndedGameAreDropped) {
    cloud().SignIn("p");
    bool called = false;
    cloud().SaveValues({{"data", "last words"}}, [&](const CloudAnswer&) { called = true; });
    // No frame runs between the call and the end of the world, so the answer cannot be delivered,
    // yet the value must still reach the disk.
    NewRun();
    EXPECT_FALSE(called);
    cloud().SignIn("p");
    EXPECT_EQ(Load({"data"}).values.at("data"), "last words");
}
