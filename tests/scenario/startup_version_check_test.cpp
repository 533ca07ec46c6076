// The version check against an update server on 127.0.0.1: what a newer, an equal or an
// unreadable answer does, and every way the request can fail.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/PlayerResources.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "scenario/GameplayFixture.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"
#include "startup/UpdateOffer.h"
#include "startup/VersionChecker.h"
#include "support/CaseNames.h"
#include "support/LocalHttpServer.h"
#include "ui/NewVersionPopup.h"
#include "ui/PopupManager.h"

namespace {

using gameplay_fixture::GameplayFixture;

// Runs VersionChecker against an HTTP server on the loopback address and follows the answer to its
// effects: the offer, the stored GameVersion, the analytics event and the log line. The table test
// replaces UpdateOffer::Open with a counter, so it needs no popup. A second fixture lets the real
// offer open over the main menu and presses its button against a fake system. Answers arrive in
// real time, so both poll with short sleeps and game frames. Two plain tests cover the tick count
// and the composed address.
struct VersionCase {
    std::string label;
    // What the server does at the version file's address.
    enum class Serve { Body, Status, Redirect, Nothing, NoServer } serve = Serve::Body;
    // Also the text expected in GameVersion after an offer, character for character.
    std::string body;
    // Sent by the server only for Serve::Status; in the other rows the value has no effect.
    int status = 200;
    // What the player should see afterwards.
    bool offered = false;
    std::string logged;  // a fragment of the one warning or info line; empty: no line at all
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.label;
}

class VersionCheckTest : public GameplayFixture, public ::testing::WithParamInterface<VersionCase> {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // Comes first because the next line writes through PlayerResources::Instance.
        ASSERT_EQ(session().MakeGameWideState(), "");
        PlayerResources::Instance->GameVersion = "1.2";
        offers_ = 0;
        // UpdateOffer::Open is shared by the whole program, and the replacement captures this
        // fixture. TearDown has to put the old function back, or a later call would reach a
        // destroyed object.
        previousOpen_ = UpdateOffer::Open;
        // The comma expression counts the call and then returns true, which tells the caller that
        // the offer was opened.
        UpdateOffer::Open = [this] { return ++offers_, true; };
    }
    void TearDown() override {
        UpdateOffer::Open = previousOpen_;
        // The request handlers write into members of this fixture, so the server stops while those
        // still exist.
        server_.Stop();
        GameplayFixture::TearDown();
    }

    // Runs one check with the running version 1.2 and waits for its answer.
    VersionChecker* RunCheck(const std::string& base) {
        // Starts from a copy of the current settings, so only the address and the two timeouts
        // differ. The override ends with this function, which is late enough because the wait for
        // the answer happens inside it.
        BuildSettings settings = *BuildSettings::Current();
        settings.WEB_HOMEPAGE_ADDRESS = base;
        settings.VersionConnectTimeoutSeconds = 1;
        // Short, so that the case of a server that never answers ends quickly.
        settings.VersionRequestTimeoutSeconds = 0.3;
        BuildSettings::ScopedOverride use(settings);
        auto* checker =
            engine::GameObject::Create("VersionChecker")->AddComponent<VersionChecker>();
        checker->gameVersion = 1.2f;
        // Gives up after 2000 rounds of at least 5 ms, about ten seconds. The checker is then
        // returned unanswered, and the caller has to test for that.
        for (int i = 0; i < 2000 && !checker->answered(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            RunFrames(1);
        }
        // One extra frame, so that anything still due after the answer has run before the caller
        // looks.
        RunFrames(1);
        return checker;
    }

    LocalHttpServer server_;
    int offers_ = 0;
    std::function<bool()> previousOpen_;
    std::string query_, cacheControl_, pragma_;
    bool targetHit_ = false;
};

TEST_P(VersionCheckTest, AnswerDecidesTheOffer) {
    const VersionCase& c = GetParam();
    const std::string path = "/version/brindle/android/version.txt";
    server_.server().Get(path, [&](const httplib::Request& req, httplib::Response& res) {
        // Recorded before the switch, so the header checks at the end also hold for the server
        // that never answers.
        query_ = req.get_param_value("t");
        cacheControl_ = req.get_header_value("Cache-Control");
        pragma_ = req.get_header_value("Pragma");
        switch (c.serve) {
            case VersionCase::Serve::Body:
                res.set_content(c.body, "text/plain");
                break;
            case VersionCase::Serve::Status:
                res.status = c.status;
                // Higher than the running 1.2, so a checker that read the body despite the status
                // would make an offer and fail the test. The redirect target sends 9.9 for the
                // same reason.
                res.set_content("9.9", "text/plain");
                break;
            case VersionCase::Serve::Redirect:
                res.set_redirect(server_.Url("/elsewhere"), 302);
                break;
            case VersionCase::Serve::Nothing:
                // Keeps the request open without a reply, so only the client's own timeout can end
                // the check.
                server_.HoldUntilReleased();
                break;
            case VersionCase::Serve::NoServer:
                break;
        }
    });
    server_.server().Get("/elsewhere", [&](const httplib::Request&, httplib::Response& res) {
        targetHit_ = true;
        res.set_content("9.9", "text/plain");
    });
    std::string base;
    if (c.serve == VersionCase::Serve::NoServer) {
        // Nothing listens on port 9 of this machine (discard, not served here).
        base = "http://127.0.0.1:9/";
    } else {
        server_.Start();
        base = server_.Url("/");
    }
    // Set-up may have left calls and lines behind; from here on only those of the check itself
    // count.
    Analytics::Recorder().Clear();
    log_.Clear();

    VersionChecker* checker = RunCheck(base);
    ASSERT_TRUE(checker->answered());

    EXPECT_EQ(offers_, c.offered ? 1 : 0);
    // The body is stored as received: "1,3" keeps its comma and "1.3\n" its line break. Without an
    // offer the value from SetUp stays.
    EXPECT_EQ(PlayerResources::Instance->GameVersion, c.offered ? c.body : "1.2");
    bool versionEvent = false;
    for (const auto& call : Analytics::Recorder().Calls())
        if (call.find("version_update") != std::string::npos) {
            versionEvent = true;
            // The bodies "1,3" and "1.3\n" must also give 1.3-1.2 here, so the event carries the
            // parsed number and not the text of the body.
            EXPECT_NE(call.find("version_update:version_number:1.3-1.2"), std::string::npos)
                << call;
        }
    EXPECT_EQ(versionEvent, c.offered);
    std::vector<std::string> lines;
    // Keeps only the lines about the version check, so other log output cannot upset the count.
    for (const auto& line : log_.Lines())
        if (line.text.find("NEW VERSION") != std::string::npos ||
            line.text.find("Version check") != std::string::npos)
            lines.push_back(line.text);
    if (c.logged.empty()) {
        // The message is evaluated only on failure, when there is at least one line, so front()
        // never meets an empty vector.
        EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }
    EXPECT_FALSE(targetHit_);
    // Without a server no request arrived, and the recorded fields are still empty.
    if (c.serve != VersionCase::Serve::NoServer) {
        EXPECT_EQ(cacheControl_, "max-age=0, no-cache, no-store");
        EXPECT_EQ(pragma_, "no-cache");
        // Ticks of today are about 6.4e17: eighteen digits.
        EXPECT_EQ(query_.size(), 18u) << query_;
    }
}

// A line break after the number is accepted, other trailing text such as "beta" is not. The
// fragment "imed out" leaves off the first letter, so it matches either capitalisation.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheckTest,
    ::testing::Values(
        VersionCase{"newer version", VersionCase::Serve::Body, "1.3", 200, true,
                    "NEW VERSION: 1.3"},
        VersionCase{"same version", VersionCase::Serve::Body, "1.2", 200, false, ""},
        VersionCase{"older version", VersionCase::Serve::Body, "1.1", 200, false, ""},
        VersionCase{"trailing line break", VersionCase::Serve::Body, "1.3\n", 200, true,
                    "NEW VERSION: 1.3\n"},
        VersionCase{"decimal comma", VersionCase::Serve::Body, "1,3", 200, true,
                    "NEW VERSION: 1,3"},
        VersionCase{"junk body", VersionCase::Serve::Body, "<html>oops</html>", 200, false,
                    "not a version number"},
        VersionCase{"number then junk", VersionCase::Serve::Body, "1.3beta", 200, false,
                    "not a version number"},
        VersionCase{"empty body", VersionCase::Serve::Body, "", 200, false, "not a version number"},
        VersionCase{"error status", VersionCase::Serve::Status, "", 500, false, "HTTP 500"},
        VersionCase{"redirect not followed", VersionCase::Serve::Redirect, "", 302, false,
                    "HTTP 302"},
        VersionCase{"server never answers", VersionCase::Serve::Nothing, "", 0, false, "imed out"},
        VersionCase{"no server", VersionCase::Serve::NoServer, "", 0, false,
                    "Version check failed"}),
    case_names::Labelled<VersionCase>);

// The offer on the shipped main menu: it opens over the menu, and its button opens the download
// page with the system and closes the game.
class UpdateOfferTest : public GameplayFixture {
protected:
    // Records the address instead of opening a browser, and reports success.
    struct FakeSystem : engine::ApplicationBackend {
        std::vector<std::string> opened;
        bool OpenURL(const std::string& url) override {
            opened.push_back(url);
            return true;
        }
    };
    void TearDown() override {
        // The backend pointer refers to a member of this fixture and the quit request is global,
        // so both are cleared before they can reach a later test.
        engine::Application::SetBackend(nullptr);
        engine::Application::ClearQuitRequest();
        server_.Stop();
        GameplayFixture::TearDown();
    }
    LocalHttpServer server_;
    FakeSystem system_;
};

TEST_F(UpdateOfferTest, OpensOverTheMenuAndItsButtonOpensTheDownloadPageAndQuits) {
    server_.server().Get("/version/brindle/android/version.txt",
                         [](const httplib::Request&, httplib::Response& res) {
                             res.set_content("1.3", "text/plain");
                         });
    server_.Start();
    ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    engine::Application::SetBackend(&system_);

    BuildSettings settings = *BuildSettings::Current();
    settings.WEB_HOMEPAGE_ADDRESS = server_.Url("/");
    settings.DownloadPageAddress = "https://brindle.test.example/download/";
    // Stays in force to the end of the test, because the download address must still apply when
    // the button is pressed, long after the request has finished.
    BuildSettings::ScopedOverride use(settings);
    auto* checker = engine::GameObject::Create("VersionChecker")->AddComponent<VersionChecker>();
    checker->gameVersion = 1.2f;
    for (int i = 0; i < 2000 && !checker->answered(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        RunFrames(1);
    }
    RunFrames(1);
    auto* popups = Quarlow::UI::PopupManager::Instance.Get();
    ASSERT_NE(popups, nullptr);
    EXPECT_TRUE(popups->IsPopupShown(Quarlow::UI::PopupType::NewVersion));
    EXPECT_FALSE(checker->offerPending());
    // Checked before the press, so that the quit request found below can only come from the
    // button.
    EXPECT_FALSE(engine::Application::QuitRequested());

    auto* offer = world().FindObjectOfType<Quarlow::UI::NewVersionPopup>();
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->updateButton.Get(), nullptr);
    EXPECT_TRUE(offer->updateButton->Press());
    EXPECT_EQ(system_.opened, std::vector<std::string>{"https://brindle.test.example/download/"});
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST(VersionTicks, CountLocalTimeFromTheStartOfYearOne) {
    // A tick is 100 ns, so 10,000,000 make a second. Subtracting 719162 days, or 62,135,596,800
    // seconds, moves the start from year one to 1970. The result is local time, hence the
    // comparison with now plus the current UTC offset; two seconds of tolerance cover the separate
    // clock readings and the rounding.
    const long long ticks = VersionChecker::LocalTicks();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // 1970-01-01 is day 719162 of the proleptic calendar.
    const long long localSeconds = ticks / 10000000LL - 719162LL * 86400LL;
    EXPECT_NEAR(static_cast<double>(localSeconds), static_cast<double>(now + local.tm_gmtoff), 2.0);
}

TEST(VersionFileAddress, ComposedFromTheBuildSetting) {
    BuildSettings settings = *BuildSettings::Current();
    settings.WEB_HOMEPAGE_ADDRESS = "https://updates.test.example/";
    BuildSettings::ScopedOverride use(settings);
    // The environment variable takes precedence over the setting, so the expected address would
    // not hold. An empty variable counts as unset.
    if (const char* env = std::getenv("BRINDLE_UPDATE_BASE"); env && *env)
        GTEST_SKIP() << "BRINDLE_UPDATE_BASE overrides the setting";
    EXPECT_EQ(VersionChecker::VersionFileAddress(),
              "https://updates.test.example/version/brindle/android/version.txt");
}

}  // namespace
