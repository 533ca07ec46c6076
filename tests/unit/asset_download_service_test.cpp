/*
 * Tests a service that fetches a labelled group of files listed in a manifest, checks it against a
 * SHA-256 digest and caches it on disk. The fixture gives each test its own world, folder and
 * local HTTP server. Serve sets up the routes and points the service at them; Size, Download and
 * Load then start a request and run world frames until its callback has stored an answer. Digests
 * and manifest parsing are tested directly, without a world.
 */
#include "services/AssetDownloadService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/World.h"
#include "services/BuildSettings.h"
#include "support/CaseNames.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;

const std::string HEROES = R"({"Heros": ["battle/hero_archer"]})";

// The size is taken from the body, while the digest comes from the caller, so a test can make the
// digest alone disagree. The label and file must match what the helpers ask for and what Serve
// offers.
std::string ManifestFor(const std::string& body, const std::string& sha) {
    return R"({"groups": [{"label": "herodatalist", "file": "groups/heroes.json", "size": )" +
           std::to_string(body.size()) + R"(, "sha256": ")" + sha + R"("}]})";
}

// A world whose persistent data directory is a fresh folder of its own.
class AssetDownloadTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    fs::path dir = fs::temp_directory_path() /
                   ("brindle_assets_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Optional, so that SetUp can build the world once its data path is known and TearDown can
    // destroy it before the folder goes.
    std::optional<engine::World> world;
    LocalHttpServer server;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::WorldOptions options;
        options.persistentDataPath = (dir / "save").string();
        world.emplace(options);
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    AssetDownloadService& service() { return world->System<AssetDownloadService>(); }

    template <class Pred>
    void FrameUntil(Pred done) {
        // Frames advance the world by 0.01 s each, and the 2 ms sleep gives the server's thread
        // real time to reply. With 2000 rounds, a missing answer fails after at least 4 s.
        for (int i = 0; i < 2000 && !done(); ++i) {
            world->Frame(0.01);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // ASSERT_TRUE returns from this function only, so a helper that called it carries on after
        // a timeout.
        ASSERT_TRUE(done()) << "no answer";
    }
    long long Size() {
        std::optional<long long> size;
        service().GetDownloadSize("herodatalist", [&](long long s) { size = s; });
        FrameUntil([&] { return size.has_value(); });
        // On a timeout this gives -1, which cannot be mistaken for 0, the answer when there is
        // nothing to fetch.
        return size.value_or(-1);
    }
    AssetDownloadService::DownloadResult Download() {
        std::optional<AssetDownloadService::DownloadResult> result;
        const int handle =
            service().DownloadDependencies("herodatalist", [&](const auto& r) { result = r; });
        FrameUntil([&] { return result.has_value(); });
        // The handle in the callback must be the one the call returned, since tests pass it on to
        // Holds and Release.
        EXPECT_EQ(result->handle, handle);
        return *result;
    }
    std::optional<std::string> Load() {
        std::optional<std::pair<bool, std::string>> loaded;
        service().LoadText("herodatalist", [&](bool ok, const std::string& t) {
            loaded = {ok, t};
        });
        FrameUntil([&] { return loaded.has_value(); });
        // A load the service reports as failed becomes nullopt, so a test can tell it from a
        // loaded text that is empty.
        if (!loaded->first) return std::nullopt;
        return loaded->second;
    }
    void Serve(const std::string& manifest, const std::string& body) {
        // The handlers capture copies because they run on the server's thread after Serve has
        // returned, when references to its parameters could be dangling.
        server.server().Get("/content/manifest.json", [=](const auto&, httplib::Response& res) {
            res.set_content(manifest, "application/json");
        });
        server.server().Get("/content/groups/heroes.json",
                            [=](const auto&, httplib::Response& res) {
                                res.set_content(body, "application/json");
                            });
        server.Start();
        // The address comes after Start, since the port in the URL is known only once the server
        // is bound.
        service().SetServerAddress(server.Url("/content/"));
    }
};

TEST_F(AssetDownloadTest, GoodChecksumIsCachedLoadedAndThenNeedsNoDownload) {
    Serve(ManifestFor(HEROES, AssetDownloadService::Sha256Hex(HEROES)), HEROES);
    EXPECT_EQ(Size(), static_cast<long long>(HEROES.size()));
    const auto result = Download();
    EXPECT_TRUE(result.succeeded) << result.error;
    EXPECT_TRUE(service().Holds(result.handle));
    // Releasing the handle gives up the hold but not the cached file: the load below still
    // succeeds and the size is then 0.
    service().Release(result.handle);
    EXPECT_FALSE(service().Holds(result.handle));
    EXPECT_EQ(Load(), HEROES);
    EXPECT_TRUE(
        fs::exists(fs::path(service().cacheDirectory()) / "herodatalist/groups/heroes.json"));
    EXPECT_EQ(Size(), 0);

    // A cached copy damaged on disk is neither loaded nor counted as present.
    std::ofstream(fs::path(service().cacheDirectory()) / "herodatalist/groups/heroes.json")
        << "{\"Heros\": []}";
    EXPECT_EQ(Load(), std::nullopt);
    // The damaged copy no longer matches its digest, so the full 33 bytes of HEROES are due again
    // instead of 0.
    EXPECT_EQ(Size(), static_cast<long long>(HEROES.size()));
}

// The size in the manifest is right for HEROES, so only the digest can make this download fail.
TEST_F(AssetDownloadTest, BadChecksumIsAFailedDownloadAndLeavesNothingToLoad) {
    // The manifest's digest is of other bytes than the server sends.
    Serve(ManifestFor(HEROES, AssetDownloadService::Sha256Hex("something else!!!!!!!!!!!!!!!!")),
          HEROES);
    const auto result = Download();
    EXPECT_FALSE(result.succeeded);
    EXPECT_NE(result.error.find("checksum"), std::string::npos) << result.error;
    EXPECT_EQ(Load(), std::nullopt);
    EXPECT_FALSE(
        fs::exists(fs::path(service().cacheDirectory()) / "herodatalist/groups/heroes.json"));
}

TEST_F(AssetDownloadTest, NoServerGivesSizeZeroAndAFailedDownload) {
    // A port nobody listens on: bind one, then let it go.
    server.Start();
    const std::string address = server.Url("/content/");
    server.Stop();
    service().SetServerAddress(address);
    // An unreachable server gives the same 0 as a cached group, so a size of 0 alone does not show
    // that the content is there. The download below tells the two apart.
    EXPECT_EQ(Size(), 0);
    const auto result = Download();
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(Load(), std::nullopt);
}

TEST_F(AssetDownloadTest, DefaultServesTheFolderShippedWithTheData) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "downloads/groups");
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the service reads it.
    std::ofstream(data / "downloads/groups/heroes.json", std::ios::binary) << HEROES;
    std::ofstream(data / "downloads/manifest.json")
        << ManifestFor(HEROES, AssetDownloadService::Sha256Hex(HEROES));
    AssetDownloadService::SetDefaultContentFolder(data.string());
    service().SetServerAddress("");
    EXPECT_EQ(service().serverAddress().rfind("file://", 0), 0u) << service().serverAddress();
    EXPECT_EQ(Size(), static_cast<long long>(HEROES.size()));
    EXPECT_TRUE(Download().succeeded);
    EXPECT_EQ(Load(), HEROES);
    // The default folder is static and outlasts this test's world, so it is set back for the tests
    // that follow in the same process.
    AssetDownloadService::SetDefaultContentFolder("data");
}

// The download tests build their manifests with Sha256Hex itself and would not notice a digest
// that is wrong but consistent. These fixed values pin the real algorithm.
TEST(AssetDownloadDigest, Sha256OfKnownTexts) {
    EXPECT_EQ(AssetDownloadService::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(AssetDownloadService::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

struct ManifestCase {
    std::string name;
    std::string text;
    bool ok;
};
void PrintTo(const ManifestCase& c, std::ostream* os) {
    *os << c.name;
}

class ManifestParse : public ::testing::TestWithParam<ManifestCase> {};

// Has the accepted form, 64 lower-case hex digits. It need not match any file, because these cases
// are only parsed.
const std::string SHA(64, 'a');
// The size is passed as text so that a case can put in -1 as a bare JSON number. Nothing is
// escaped, so arguments must not contain quotes or backslashes.
std::string Group(const std::string& label, const std::string& file, const std::string& size,
                  const std::string& sha) {
    return R"({"groups": [{"label": ")" + label + R"(", "file": ")" + file + R"(", "size": )" +
           size + R"(, "sha256": ")" + sha + R"("}]})";
}

TEST_P(ManifestParse, AcceptsOnlySoundManifests) {
    std::string error;
    const auto m = AssetDownloadService::ParseManifest(GetParam().text, &error);
    EXPECT_EQ(m.has_value(), GetParam().ok) << error;
    // A refusal must also say why, so an empty error fails the case.
    if (!GetParam().ok) {
        EXPECT_FALSE(error.empty());
    }
}

// Each refused case built with Group spoils a single field of an entry that would otherwise do, so
// a failure points to one rule. The upper-case digest, for example, has the right length of 64 and
// differs only in case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestParse,
    ::testing::Values(
        ManifestCase{"Sound", Group("heroes", "g/h.json", "10", SHA), true},
        ManifestCase{"NotJson", "{groups", false}, ManifestCase{"NoGroups", "{}", false},
        ManifestCase{"EscapesTheServer", Group("heroes", "../h.json", "10", SHA), false},
        ManifestCase{"AbsoluteFile", Group("heroes", "/etc/passwd", "10", SHA), false},
        ManifestCase{"LabelIsAPath", Group("../x", "h.json", "10", SHA), false},
        ManifestCase{"NegativeSize", Group("heroes", "h.json", "-1", SHA), false},
        ManifestCase{"ShortDigest", Group("heroes", "h.json", "1", "abc"), false},
        ManifestCase{"UpperCaseDigest", Group("heroes", "h.json", "1", std::string(64, 'A')),
                     false},
        ManifestCase{"Twice",
                     R"({"groups": [{"label": "a", "file": "f", "size": 1, "sha256": ")" + SHA +
                         R"("}, {"label": "a", "file": "f", "size": 1, "sha256": ")" + SHA +
                         R"("}]})",
                     false}),
    case_names::Labelled<ManifestCase>);

}  // namespace
