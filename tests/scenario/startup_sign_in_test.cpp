// The start-up sign-in: the account of the configured cloud store, the anonymous fallback and the
// offline start each report ready exactly once, with the load done; a later sign-in from a button
// never reports again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameplayFixture.h"
#include "engine/GameObject.h"
#include "progress/SaveGameManager.h"
#include "scenario/ShippedSettings.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"
#include "startup/AppleManager.h"
#include "startup/GooglePlayManager.h"
#include "support/CaseNames.h"
#include "support/WebDavServer.h"

namespace {

namespace fs = std::filesystem;
using namespace Quarlow::TowerDefense;

// Runs the start-up sign-in against four cloud store set-ups and checks for each that the save is
// loaded, that ready is reported once and that the final identity fits the store. A table of cases
// feeds one parameterised test, which prepares the store first and then lets OpenSaves drive the
// sign-in. Two further tests use the sign-in component without opening the saves and through a
// logout. The last one compares the log lines of AppleManager with a fake service whose answer the
// test sets.
struct SignInCase {
    std::string name;
    // The two WebDav stores start the same server and differ in just the password written to the
    // netrc file. Embedded needs no preparation, so no branch in the test mentions it.
    enum class Store { Embedded, Offline, WebDav, WebDavWrongPassword } store;
    // The identity the run ends with: "" for none, else its start.
    std::string signedInAs;
    // An anonymous identity counts as false here: the embedded store ends signed in as "anon-..."
    // and still expects no LoginEvent and a filled Error.
    bool accountSignedIn;
};

void PrintTo(const SignInCase& c, std::ostream* os) {
    *os << c.name;
}

class SignInTest : public gameplay_fixture::GameplayFixture,
                   public ::testing::WithParamInterface<SignInCase> {
protected:
    // As a member it is in force before SetUp runs and until after TearDown, so the whole test
    // sees the shipped settings.
    BuildSettings::ScopedOverride settings_{ShippedBuildSettings()};
};

TEST_P(SignInTest, EveryPathLoadsTheSaveAndReportsReadyOnce) {
    const SignInCase& c = GetParam();
    // mkdtemp overwrites the X characters in place, so this has to be a writable array; afterwards
    // it holds the real path.
    char pattern[] = "/tmp/brindle-signin-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    std::unique_ptr<webdav_test::NginxWebDav> server;
    if (c.store == SignInCase::Store::WebDav || c.store == SignInCase::Store::WebDavWrongPassword) {
        server = std::make_unique<webdav_test::NginxWebDav>(root / "server");
        fs::create_directories(server->FileOf(""));
        // nginx workers may run under another account than the test, so the store's directory is
        // opened to every user.
        chmod(server->FileOf("").c_str(), 0777);
        const bool right = c.store == SignInCase::Store::WebDav;
        webdav_test::WriteNetrc(root / "netrc", webdav_test::NginxWebDav::USER,
                                right ? webdav_test::NginxWebDav::PASSWORD : "wrong");
        // Written before the content is loaded and the saves are opened, so the sign-in starts
        // with this store already configured.
        webdav_test::WriteFile(world().persistentDataPath() + "/cloud.json",
                               "{\"webdavUrl\": \"" + server->Url() + "\", \"netrcFile\": \"" +
                                   (root / "netrc").string() + "\", \"timeoutSeconds\": 15}");
    }
    if (c.store == SignInCase::Store::Offline)
        world().System<CloudServices>().SetFaults({true, false, 0});
    // Must exist before OpenSaves, or the event sent during start-up would be missed.
    gameplay_fixture::EventLog<LoginEvent> logins;
    ASSERT_TRUE(LoadContent());
    ASSERT_EQ(session().MakeGameWideState(), "");

    ASSERT_EQ(session().OpenSaves(), "");
    auto* signIn = world().FindObjectOfType<GooglePlayManager>(true);
    ASSERT_NE(signIn, nullptr);
    EXPECT_TRUE(signIn->InitComplete);
    EXPECT_EQ(session().saves()->loadState(), GameSave::SaveGameManager::LoadState::Loaded);
    // Expected in every case, also offline, so this flag does not tell a real account from a
    // fallback.
    EXPECT_TRUE(session().gameData()->PlayerLoginWithAccount);
    const auto& cloud = world().System<CloudServices>();
    // Compares only the start: for "anon-" the first five characters. With an empty expectation
    // both sides are empty and this passes for any id, which is why IsSignedIn is checked next.
    EXPECT_EQ(cloud.PlayerId().substr(0, c.signedInAs.size()), c.signedInAs);
    EXPECT_EQ(cloud.IsSignedIn(), !c.signedInAs.empty());
    // An assertion rather than an expectation, because the first event is read below.
    ASSERT_EQ(logins.size(), c.accountSignedIn ? 1u : 0u);
    if (c.accountSignedIn) {
        EXPECT_TRUE(logins.events[0].isSuccess);
    }
    EXPECT_EQ(signIn->Error,
              c.accountSignedIn ? "" : "Failed to retrieve Google play games authorization code");

    // Late answers and a second sign-in from a button load again but never report again.
    signIn->AutoSignInGoogle();
    // Called again with no Settle in between, so the count below covers two requests made back to
    // back.
    signIn->AutoSignInGoogle();
    session().Settle(6);
    EXPECT_EQ(signIn->ReadyReports(), 1);
    EXPECT_EQ(session().saves()->loadState(), GameSave::SaveGameManager::LoadState::Loaded);
    // The server keeps its files below root, so it goes before the directory is deleted.
    server.reset();
    fs::remove_all(root);
}

// Only WebDavAccount expects an account. The embedded store expects an anonymous identity, the
// other two none, yet all four must end with a loaded save.
INSTANTIATE_TEST_SUITE_P(
    Paths, SignInTest,
    ::testing::Values(SignInCase{"EmbeddedStoreFallsBackToAnonymous", SignInCase::Store::Embedded,
                                 "anon-", false},
                      SignInCase{"OfflineLoadsTheLocalFile", SignInCase::Store::Offline, "", false},
                      SignInCase{"WebDavAccount", SignInCase::Store::WebDav, "account", true},
                      SignInCase{"WebDavWrongPasswordLoadsTheLocalFile",
                                 SignInCase::Store::WebDavWrongPassword, "", false}),
    case_names::Labelled<SignInCase>);

class SignInFlowTest : public gameplay_fixture::GameplayFixture {};

// OpenSaves is not called here and the component is added by hand, so ready has to come from the
// sign-in alone.
TEST_F(SignInFlowTest, WithoutASaveCoordinatorStartUpStillEndsOnce) {
    ASSERT_TRUE(LoadContent());
    ASSERT_EQ(session().MakeGameWideState(), "");
    auto* signIn =
        engine::GameObject::Create("GooglePlayManager")->AddComponent<GooglePlayManager>();
    int ready = 0;
    signIn->OnReady([&] { ++ready; });
    session().Settle(4);
    EXPECT_TRUE(signIn->InitComplete);
    EXPECT_EQ(ready, 1);
    int late = 0;
    signIn->OnReady([&] { ++late; });
    EXPECT_EQ(late, 1) << "a callback given after start-up runs at once";
    EXPECT_EQ(signIn->ReadyReports(), 1);
}

TEST_F(SignInFlowTest, LogoutOnlySendsTheEvent) {
    ASSERT_TRUE(LoadContent());
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenSaves(), "");
    auto* signIn = world().FindObjectOfType<GooglePlayManager>(true);
    ASSERT_NE(signIn, nullptr);
    // Taken before the logout, to show that the cloud identity survives it.
    const std::string id = world().System<CloudServices>().PlayerId();
    gameplay_fixture::EventLog<LoginEvent> logins;
    signIn->LogoutGoogle();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_FALSE(logins.events[0].isSuccess);
    EXPECT_EQ(world().System<CloudServices>().PlayerId(), id);
}

// One stored answer serves all three operations, and the token is ignored.
struct FakeApple : AppleAuthService {
    AppleAuthResult answer;
    AppleAuthResult SignIn(const std::string&) override { return answer; }
    AppleAuthResult Link(const std::string&) override { return answer; }
    AppleAuthResult Unlink() override { return answer; }
};

TEST(AppleManagerTest, EachOperationLogsItsOutcome) {
    using Kind = AppleAuthResult::Kind;
    struct Case {
        Kind kind;
        int code;
        const char* text;
        const char* signIn;
        const char* link;
        const char* unlink;
    };
    // The already-linked code changes only the text for Link; SignIn and Unlink log the same
    // exception text for it.
    const Case cases[] = {
        {Kind::Ok, 0, "", "SignIn is successful.", "Link is successful.", "Unlink is successful."},
        {Kind::AuthenticationError, AppleAuthService::ACCOUNT_ALREADY_LINKED, "linked",
         "AuthenticationException: linked",
         "This user is already linked with another account. Log in instead.",
         "AuthenticationException: linked"},
        {Kind::RequestFailed, 0, "no network", "RequestFailedException+ no network",
         "RequestFailedException+ no network", "RequestFailedException+ no network"},
    };
    engine::World world;
    auto* apple = engine::GameObject::Create("AppleManager")->AddComponent<AppleManager>();
    // The test keeps its own pointer, so it can change the answer after the service has been
    // handed over.
    auto fake = std::make_shared<FakeApple>();
    apple->SetService(fake);
    for (const Case& c : cases) {
        fake->answer = {c.kind, c.code, c.text};
        // A fresh capture for each case, so exactly the three lines of this round are compared, in
        // call order.
        engine::LogCapture log;
        apple->SignInWithAppleAsync("token");
        apple->LinkWithAppleAsync("token");
        apple->UnlinkAppleAsync("token");
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{c.signIn, c.link, c.unlink}));
    }
    // This kind is not turned into a log line: it leaves the call as an exception.
    fake->answer = {Kind::OtherError, 0, "odd"};
    EXPECT_THROW(apple->SignInWithAppleAsync("token"), std::runtime_error);
    // Having no service is a supported state and is logged like a failed request, without a throw.
    apple->SetService(nullptr);
    engine::LogCapture log;
    apple->SignInWithAppleAsync("token");
    EXPECT_TRUE(log.Contains("RequestFailedException+ Sign in with Apple is not available"));
}

}  // namespace
