#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "services/CloudSettings.h"
#include "services/WebDavCloudBackend.h"
#include "support/CaseNames.h"

namespace {

struct UrlCase {
    std::string name;
    std::string url;
    // A fragment of the refusal, or "" when the address is usable.
    std::string refusal;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name << " " << c.url;
}

class CloudUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CloudUrlTest, OnlyAddressesThatKeepTheLoginSafeAreUsed) {
    const UrlCase& c = GetParam();
    const std::string why = WebDavCloudBackend::CheckUrl(c.url);
    if (c.refusal.empty())
        EXPECT_EQ(why, "");
    else
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    // A refusal never repeats the address, which may hold a password.
    EXPECT_EQ(why.find("secret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, CloudUrlTest,
    ::testing::Values(
        UrlCase{"Https", "https://cloud.example.org/remote.php/dav/files/me/brindle/", ""},
        UrlCase{"LoopbackHttp", "http://127.0.0.1:8080/brindle", ""},
        UrlCase{"LocalhostHttp", "http://localhost/brindle/", ""},
        UrlCase{"RemoteHttp", "http://cloud.example.org/brindle/", "https"},
        UrlCase{"LoginInAddress", "https://me:secret@cloud.example.org/brindle/", "netrc"},
        UrlCase{"OtherScheme", "ftp://cloud.example.org/brindle/", "https"},
        UrlCase{"Query", "https://cloud.example.org/brindle/?x=1", "query"},
        UrlCase{"NotAnAddress", "secret not a url", "not a URL"}),
    case_names::Labelled<UrlCase>);

TEST(CloudSettingsTest, FileIsReadAndBadValuesAreRefused) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("brindle-cloud-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / CloudSettings::FILE_NAME).string();
    std::string error;

    auto none = CloudSettings::LoadFile(path, &error);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->WebDavUrl, "");
    EXPECT_EQ(none->MakeBackend(dir.string(), &error), nullptr) << "no address: embedded store";

    std::ofstream(path) << R"({"webdavUrl": "https://dav.example.org/b/", "netrcFile": "/n",
                              "timeoutSeconds": 3})";
    auto read = CloudSettings::LoadFile(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->WebDavUrl, "https://dav.example.org/b/");
    EXPECT_EQ(read->NetrcFile, "/n");
    EXPECT_EQ(read->TimeoutSeconds, 3);
    EXPECT_NE(read->MakeBackend(dir.string(), &error), nullptr);

    read->WebDavUrl = "http://dav.example.org/b/";
    std::string problem;
    EXPECT_EQ(read->MakeBackend(dir.string(), &problem), nullptr);
    EXPECT_NE(problem, "");

    // A misspelt key, a time-out of a string, or one far past an hour (its milliseconds overflow a
    // long) is refused with the reason, as a broken file is.
    for (const char* bad :
         {R"({"timeoutSeconds": 0})", "[1]", "{\"webdavUrl\": 3}", "{",
          R"({"webdavURL": "https://dav.example.org/b/"})", R"({"timeoutSeconds": "15"})",
          R"({"timeoutSeconds": 1e300})", R"({"connectTimeoutSeconds": 3601})"}) {
        std::ofstream(path) << bad;
        error.clear();
        EXPECT_FALSE(CloudSettings::LoadFile(path, &error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
    std::ofstream(path) << R"({"webdavURL": "https://dav.example.org/b/"})";
    EXPECT_FALSE(CloudSettings::LoadFile(path, &error));
    EXPECT_NE(error.find("unknown setting 'webdavURL'"), std::string::npos) << error;
    fs::remove_all(dir);
}

}  // namespace
