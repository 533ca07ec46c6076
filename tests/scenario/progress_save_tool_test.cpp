/*
 * Checks the save format from outside the game's own reader and writer. Files made by FileHandler
 * are decrypted with the openssl command and the other way round, and the game's binary is run
 * through a shell for its save write and save show commands. The same Sample record goes in each
 * time and must come out equal. The version at the start of a file name selects the key and IV on
 * both sides.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "progress/FileHandler.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"

using GameSave::FileHandler;
using GameSave::GameData;
using GameSave::SaveJson;
namespace fs = std::filesystem;

namespace {

std::string ToHex(const std::string& s) {
    std::string out;
    char buf[3];
    // Unsigned matters: a byte such as 0xff would otherwise be widened to a negative int and print
    // as ffffffff. The two-digit format keeps leading zeros, so byte 10 gives "0a".
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

struct Output {
    // The raw status from pclose, where exit code 1 commonly reads as 256, so tests compare it
    // only with 0. It is -1 when the shell could not be started.
    int status;
    std::string out;
};

Output Shell(const std::string& command) {
    Output r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    // Appends by length, so zero bytes in the output survive, and reads to the end before pclose
    // so the command is not cut off while writing.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

GameData Sample() {
    GameData d;
    d.Gem = 12;
    d.Gold = 3400;
    d.IsNewGame = false;
    d.TowerSkin = "B";
    d.EncounterMonsterId = {1, 2, 3};
    d.LevelInfos = {{nullptr, 1, true, true, true, false}};
    d.CurrentSaveVersion = 9;
    return d;
}

struct SaveFormatTest : ::testing::Test {
    BuildSettings settings;
    // Held by pointer because the override can only begin once SetUp has loaded the settings.
    std::unique_ptr<BuildSettings::ScopedOverride> scoped;
    fs::path dir;

    void SetUp() override {
        std::string error;
        auto s = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
        ASSERT_TRUE(s) << error;
        settings = *s;
        scoped = std::make_unique<BuildSettings::ScopedOverride>(settings);
        char pattern[] = "/tmp/brindle-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    bool HaveOpenssl() { return Shell("openssl version >/dev/null 2>&1").status == 0; }
    std::string OpensslArgs(const std::string& version) {
        // The key and IV are given directly, so openssl derives nothing from a password and
        // expects no salt header: the file is bare ciphertext. A version without an entry makes
        // at() throw.
        return " -aes-256-cbc -K " + ToHex(settings.EncryptionKeys.at(version)) + " -iv " +
               ToHex(settings.EncryptionIVs.at(version));
    }
};

}  // namespace

TEST_F(SaveFormatTest, AGameFileDecryptsWithAStandardAesTool) {
    if (!HaveOpenssl()) GTEST_SKIP() << "no openssl command";
    for (const char* version : {"1.1", "1.2"}) {
        FileHandler h(dir.string(), std::string(version) + "_brindle_save.dat", true, false);
        h.Save(Sample());
        Output r = Shell("openssl enc -d" + OpensslArgs(version) + " -in '" + h.FinalPath() + "'");
        ASSERT_EQ(r.status, 0) << version;
        EXPECT_EQ(r.out, SaveJson::ToText(Sample(), false)) << version;
    }
}

TEST_F(SaveFormatTest, TheGameReadsAFileMadeByAStandardAesTool) {
    if (!HaveOpenssl()) GTEST_SKIP() << "no openssl command";
    const fs::path json = dir / "record.json";
    // Pretty-printed on purpose, while the handler below is set to compact: the layout must not
    // matter when reading.
    std::ofstream(json) << SaveJson::ToText(Sample(), true);
    const fs::path file = dir / "1.2_brindle_save.dat";
    ASSERT_EQ(Shell("openssl enc -e" + OpensslArgs("1.2") + " -in '" + json.string() + "' -out '" +
                    file.string() + "'")
                  .status,
              0);
    auto loaded = FileHandler(dir.string(), "1.2_brindle_save.dat", true, false).Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == Sample());
}

TEST_F(SaveFormatTest, SaveCommandsDecodeAndEncodeWithTheFilesVersion) {
    const std::string brindle = std::string("'") + BRINDLE_BINARY + "'";
    const std::string env = "BRINDLE_DATA_DIR='" BRINDLE_DATA_DIR "' ";
    const fs::path json = dir / "record.json";
    std::ofstream(json) << SaveJson::ToText(Sample(), false);
    const fs::path file = dir / "1.1_x.dat";
    Output w =
        Shell(env + brindle + " save write '" + json.string() + "' '" + file.string() + "' 2>&1");
    ASSERT_EQ(w.status, 0) << w.out;
    // Written with the 1.1 entry: the game of that version reads it.
    auto loaded = FileHandler(dir.string(), "1.1_x.dat", true, false).Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == Sample());

    // The error stream is dropped so that the output is the JSON alone and can be parsed.
    Output show = Shell(env + brindle + " save show '" + file.string() + "' 2>/dev/null");
    ASSERT_EQ(show.status, 0);
    auto shown = SaveJson::Parse(show.out);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(*shown == Sample());

    fs::copy_file(file, dir / "renamed.dat");
    // Without a version in its name the file gives no hint which key to use, so show fails until
    // --version supplies it.
    EXPECT_NE(
        Shell(env + brindle + " save show '" + (dir / "renamed.dat").string() + "' 2>/dev/null")
            .status,
        0);
    Output forced = Shell(env + brindle + " save show '" + (dir / "renamed.dat").string() +
                          "' --version 1.1 2>/dev/null");
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, show.out);

    std::ofstream(dir / "broken.json") << "{\"Gem\":\"many\"}";
    Output bad = Shell(env + brindle + " save write '" + (dir / "broken.json").string() + "' '" +
                       (dir / "1.2_y.dat").string() + "' 2>&1");
    EXPECT_NE(bad.status, 0);
    // The wrong type for Gem has to be noticed before the target file is created.
    EXPECT_FALSE(fs::exists(dir / "1.2_y.dat"));
}
