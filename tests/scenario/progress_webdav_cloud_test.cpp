// The cloud copy on a real WebDAV server (nginx, started by each test): two data directories as
// two machines of the same player, the servers that refuse, are down, hang or hold a broken copy,
// and two machines saving over each other. Each machine runs on its own thread, as the game's
// singletons are per thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "progress/FileHandler.h"
#include "progress/SaveGameManager.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"
#include "support/CaseNames.h"
#include "support/WebDavServer.h"

namespace {

namespace fs = std::filesystem;
using namespace webdav_test;

BuildSettings Shipped() {
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    EXPECT_TRUE(settings) << error;
    return settings ? *settings : BuildSettings{};
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One start of the game on one data directory, from content to quit, on the calling thread.
struct GameStart {
    BuildSettings::ScopedOverride settings{Shipped()};
    engine::LogCapture log;
    std::unique_ptr<brindle_app::GameSession> session;
    std::string openError;

    explicit GameStart(const fs::path& dir) {
        session = std::make_unique<brindle_app::GameSession>(
            brindle_app::SessionOptions{7, dir.string()});
        EXPECT_TRUE(session->LoadContent(std::string(BRINDLE_FIXTURES_DIR) + "/gameplay"));
        EXPECT_EQ(session->MakeGameWideState(), "");
        openError = session->OpenSaves();
    }
    PlayerResources& player() { return *session->player(); }
    std::string LocalFile() const { return session->saves()->SaveFileLocation(); }
};

// The record in a machine's local file, read as a later start would.
std::optional<GameSave::GameData> LocalRecord(const fs::path& dir) {
    BuildSettings::ScopedOverride settings{Shipped()};
    auto build = BuildSettings::Current();
    GameSave::FileHandler handler(dir.string(), build->GameVersion + "_" + build->SaveFileName,
                                  build->EncryptData, build->JsonPretty);
    return handler.Load();
}

std::optional<GameSave::GameData> ServerRecord(const NginxWebDav& server) {
    return GameSave::SaveJson::Parse(ReadAll(server.FileOf("account/data")));
}

void OnOwnThread(const std::function<void()>& body) {
    std::thread machine(body);
    machine.join();
}

class WebDavCloudTest : public ::testing::Test {
protected:
    fs::path root;
    std::unique_ptr<NginxWebDav> server;

    void SetUp() override {
        char pattern[] = "/tmp/brindle-webdav-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        server = std::make_unique<NginxWebDav>(root / "server");
        fs::create_directories(ServerFolder());
        chmod(ServerFolder().c_str(), 0777);
        WriteNetrc(root / "netrc", NginxWebDav::USER, NginxWebDav::PASSWORD);
        WriteNetrc(root / "wrong.netrc", NginxWebDav::USER, "not-the-password");
    }
    void TearDown() override {
        server.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path ServerFolder() const { return server->FileOf(""); }

    // A data directory pointed at a working `url` with the login in `netrc`. The time-outs are
    // generous: a sanitizer build on a busy machine can take seconds for a first request, and a
    // time-out here would read as a failed sign-in rather than a slow one.
    fs::path Machine(const std::string& name, const std::string& url,
                     const std::string& netrc = "netrc") {
        fs::path dir = root / name;
        WriteFile(dir / "cloud.json", "{\"webdavUrl\": \"" + url + "\", \"netrcFile\": \"" +
                                          (root / netrc).string() +
                                          "\", \"connectTimeoutSeconds\": 15, "
                                          "\"timeoutSeconds\": 15}");
        return dir;
    }
    // Short time-outs: the faults it points at (a hanging server) are meant to time out.
    void Repoint(const fs::path& dir, const std::string& url, const std::string& netrc) {
        WriteFile(dir / "cloud.json", "{\"webdavUrl\": \"" + url + "\", \"netrcFile\": \"" +
                                          (root / netrc).string() +
                                          "\", \"connectTimeoutSeconds\": 1, "
                                          "\"timeoutSeconds\": 1}");
    }

    // A first machine that has saved `gold` to the server; the server's copy is then dated an
    // hour back, as any copy from an earlier day is (nginx's ETags count whole seconds).
    fs::path SavedMachine(int gold) {
        fs::path dir = Machine("first", server->Url());
        OnOwnThread([&] {
            GameStart run(dir);
            ASSERT_EQ(run.openError, "");
            run.player().Gold = gold;
            run.session->Quit();
        });
        const fs::path copy = server->FileOf("account/data");
        EXPECT_TRUE(fs::exists(copy));
        fs::last_write_time(copy, fs::last_write_time(copy) - std::chrono::hours(1));
        return dir;
    }

    // No file of any machine and no line any run logged holds the password.
    void ExpectNoPasswordIn(const std::vector<std::string>& logLines) {
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file() || e.path().filename() == "netrc" ||
                e.path().filename() == "wrong.netrc" || e.path().filename() == "htpasswd")
                continue;
            EXPECT_EQ(ReadAll(e.path()).find(NginxWebDav::PASSWORD), std::string::npos) << e.path();
        }
        for (const auto& line : logLines)
            EXPECT_EQ(line.find(NginxWebDav::PASSWORD), std::string::npos) << line;
    }
};

TEST_F(WebDavCloudTest, ASaveMadeOnOneDataDirectoryAppearsOnASecond) {
    std::vector<std::string> lines;
    const fs::path first = Machine("first", server->Url());
    OnOwnThread([&] {
        GameStart run(first);
        ASSERT_EQ(run.openError, "");
        EXPECT_EQ(run.session->world().System<CloudServices>().PlayerId(), "account");
        run.player().Gold = 4321;
        run.player().PlayerLevel = 6;
        run.session->Quit();
        lines = run.log.Texts();
    });
    auto copy = ServerRecord(*server);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Gold, 4321);

    const fs::path second = Machine("second", server->Url());
    OnOwnThread([&] {
        GameStart run(second);
        ASSERT_EQ(run.openError, "");
        EXPECT_EQ(run.player().Gold, 4321);
        EXPECT_EQ(run.player().PlayerLevel, 6);
        auto more = run.log.Texts();
        lines.insert(lines.end(), more.begin(), more.end());
    });
    ExpectNoPasswordIn(lines);
}

struct FaultCase {
    std::string name;
    // What the second start meets.
    enum class Fault { WrongPassword, ServerDown, ServerHangs, CorruptCopy } fault;
    // The server's copy after that start: still the first one, or replaced by its save.
    bool copyReplaced;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class WebDavFaultTest : public WebDavCloudTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WebDavFaultTest, TheGameStartsFromTheLocalFileAndKeepsItWhole) {
    const FaultCase& c = GetParam();
    const fs::path dir = SavedMachine(500);
    SilentServer silent;
    switch (c.fault) {
        case FaultCase::Fault::WrongPassword:
            Repoint(dir, server->Url(), "wrong.netrc");
            break;
        case FaultCase::Fault::ServerDown:
            Repoint(dir, "http://127.0.0.1:" + std::to_string(FreePort()) + "/brindle/", "netrc");
            break;
        case FaultCase::Fault::ServerHangs:
            Repoint(dir, silent.Url(), "netrc");
            break;
        case FaultCase::Fault::CorruptCopy:
            WriteFile(server->FileOf("account/data"), "{\"Gold\": 9999, \"Gem\": ");
            break;
    }
    const std::string before = ReadAll(server->FileOf("account/data"));
    std::vector<std::string> lines;
    OnOwnThread([&] {
        GameStart run(dir);
        ASSERT_EQ(run.openError, "");
        EXPECT_EQ(run.player().Gold, 500);
        run.player().Gold = 640;
        run.session->Quit();
        lines = run.log.Texts();
    });
    auto local = LocalRecord(dir);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Gold, 640);
    if (c.copyReplaced) {
        auto copy = ServerRecord(*server);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Gold, 640);
    } else {
        EXPECT_EQ(ReadAll(server->FileOf("account/data")), before);
    }
    ExpectNoPasswordIn(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WebDavFaultTest,
    ::testing::Values(FaultCase{"WrongPassword", FaultCase::Fault::WrongPassword, false},
                      FaultCase{"ServerDown", FaultCase::Fault::ServerDown, false},
                      FaultCase{"ServerHangs", FaultCase::Fault::ServerHangs, false},
                      FaultCase{"CorruptCopy", FaultCase::Fault::CorruptCopy, true}),
    case_names::Labelled<FaultCase>);

struct ConflictCase {
    std::string name;
    // Saves each machine makes after both have loaded the same copy (the last one at quit).
    int firstSaves;
    int otherSaves;
    // Whose record the server ends with.
    bool firstWins;
};

void PrintTo(const ConflictCase& c, std::ostream* os) {
    *os << c.name;
}

class WebDavConflictTest : public WebDavCloudTest,
                           public ::testing::WithParamInterface<ConflictCase> {};

// Both machines load the same copy; the other one saves first. The first machine's write is then
// refused, it re-reads, and the copy with more saves stays (on a tie, the one already there).
TEST_P(WebDavConflictTest, TheLaterMachineNeverSilentlyReplacesTheOther) {
    const ConflictCase& c = GetParam();
    const fs::path first = SavedMachine(100);
    const fs::path other = Machine("other", server->Url());

    GameStart run(first);
    ASSERT_EQ(run.openError, "");
    OnOwnThread([&] {
        GameStart otherRun(other);
        ASSERT_EQ(otherRun.openError, "");
        ASSERT_EQ(otherRun.player().Gold, 100);
        otherRun.player().Gold = 300;
        for (int i = 1; i < c.otherSaves; ++i) otherRun.session->saves()->OnApplicationPause(true);
        otherRun.session->Quit();
    });
    run.player().Gold = 200;
    for (int i = 1; i < c.firstSaves; ++i) {
        run.session->saves()->OnApplicationPause(true);
        run.session->Settle();
    }
    run.session->Quit();
    EXPECT_TRUE(run.log.Contains("Another device saved to the cloud"));

    auto copy = ServerRecord(*server);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Gold, c.firstWins ? 200 : 300);
    // This machine's progress is never lost from its own file.
    auto local = LocalRecord(first);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Gold, 200);
}

INSTANTIATE_TEST_SUITE_P(Conflicts, WebDavConflictTest,
                         ::testing::Values(ConflictCase{"SameCountKeepsTheCopyThere", 1, 1, false},
                                           ConflictCase{"OtherSavedMore", 1, 3, false},
                                           ConflictCase{"ThisSavedMore", 4, 1, true}),
                         case_names::Labelled<ConflictCase>);

}  // namespace
