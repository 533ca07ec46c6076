/*
 * Checks the encryption of save files, in which a game version selects the key and IV from the
 * build settings. The fixture puts the shipped settings in force, and the tests cover table
 * lengths, block padding, round trips, damaged input and unknown versions. The last test installs
 * tables of its own to show how texts of the wrong length are fitted. A failed decryption throws,
 * while a version without an entry logs an error and yields an empty optional.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "progress/EncryptFile.h"
#include "services/BuildSettings.h"

namespace {

using Bytes = EncryptFile::Bytes;

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If loading fails,
// the tests go on with empty settings and fail on their own checks too.
BuildSettings ShippedSettings() {
    std::string error;
    auto s = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    EXPECT_TRUE(s) << error;
    return s ? *s : BuildSettings{};
}

// The test framework creates a new fixture object for each test, so the override is in force
// before the body starts and ends with the object.
struct EncryptFileTest : ::testing::Test {
    BuildSettings::ScopedOverride settings{ShippedSettings()};
};

}  // namespace

// The result has exactly the requested length: short texts are filled on the right, long ones lose
// their tail, and a length of 0 gives an empty text.
TEST(EncryptFilePadding, CompletesShortTextsAndCutsLongOnes) {
    struct Case {
        std::string in;
        int len;
        std::string out;
    };
    const Case cases[] = {{"ab", 4, "ab.."},   {"abcdef", 4, "abcd"},
                          {"abcd", 4, "abcd"}, {"", 3, "..."},
                          {"x", 0, ""},        {std::string(32, 'k'), 32, std::string(32, 'k')}};
    for (const auto& c : cases) EXPECT_EQ(EncryptFile::PaddingString(c.in, c.len, '.'), c.out);
    EXPECT_EQ(EncryptFile::PaddingString("a", 3, '#'), "a##");
}

TEST_F(EncryptFileTest, ShippedTablesHaveFullLengthEntriesForEveryVersion) {
    auto keys = EncryptFile::encryptionKey_Dict();
    auto ivs = EncryptFile::encryptionIV_Dict();
    for (const char* v : {"0.1", "1.0", "1.1", "1.2"}) {
        // The check has to come before the lookups below, because operator[] on a map would insert
        // an empty text for a missing version.
        ASSERT_TRUE(keys.count(v) && ivs.count(v)) << v;
        EXPECT_EQ(keys[v].size(), 32u) << v;
        EXPECT_EQ(ivs[v].size(), 16u) << v;
    }
    EXPECT_EQ(keys["1.2"], "Rk4vBt9MzW6qJh3NxC8pLf2GsY7dTa5E");
    EXPECT_EQ(ivs["1.2"], "Dm6Yk4TfHs9Ng2Wb");
}

// The size is (n / 16 + 1) * 16 with whole division: 15 bytes give 16, but 16 give 32. The extra
// block on exact multiples means there is always padding to remove, so decryption can tell padding
// from text.
TEST_F(EncryptFileTest, CipherTextIsWholeBlocksWithAFullPaddingBlockOnExactMultiples) {
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 16},  {1, 16},  {15, 16}, {16, 32},
                                                         {17, 32}, {31, 32}, {32, 48}};
    for (auto [plain, cipher] : sizes) {
        auto out = EncryptFile::Encrypt(Bytes(plain, 'x'), "1.2");
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), cipher) << plain;
    }
}

TEST_F(EncryptFileTest, EachVersionDecryptsWhatItEncryptedAndNoOtherDoes) {
    const Bytes text = ToBytes(R"({"Gem":1,"Gold":2,"TowerSkin":"A"})");
    const char* versions[] = {"0.1", "1.0", "1.1", "1.2"};
    for (const char* v : versions) {
        auto cipher = EncryptFile::Encrypt(text, v);
        ASSERT_TRUE(cipher);
        EXPECT_NE(*cipher, text);
        auto plain = EncryptFile::Decrypt(*cipher, v);
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, text) << v;
        // Each of the four versions is tried against the three others, so two versions sharing a
        // key and IV would be noticed.
        for (const char* other : versions) {
            if (std::string(other) == v) continue;
            // A wrong key almost always breaks the padding; if it does not, it cannot give the
            // text.
            try {
                auto wrong = EncryptFile::Decrypt(*cipher, other);
                EXPECT_NE(wrong, std::optional<Bytes>(text)) << v << " by " << other;
            } catch (const EncryptFile::DecryptError&) {
            }
        }
    }
}

TEST_F(EncryptFileTest, DamagedOrTruncatedCipherTextFailsThePaddingCheck) {
    // 40 bytes encrypt to 48, so the last block holds 8 bytes of text and 8 of padding.
    auto cipher = *EncryptFile::Encrypt(ToBytes(std::string(40, 'a')), "1.2");
    Bytes flipped = cipher;
    // The changed byte is in the last block, the one that carries the padding.
    flipped.back() ^= 0x5a;
    // 43 bytes are no longer whole blocks, and the empty input in the list below has no block that
    // could hold padding.
    Bytes truncated(cipher.begin(), cipher.end() - 5);
    for (const Bytes& bad : {flipped, truncated, Bytes{}})
        EXPECT_THROW(EncryptFile::Decrypt(bad, "1.2"), EncryptFile::DecryptError);
}

TEST_F(EncryptFileTest, VersionWithoutEntryLogsAndYieldsNothing) {
    for (bool encrypt : {true, false}) {
        // Created inside the loop, so the count of one line applies to each direction separately.
        engine::LogCapture log;
        auto out = encrypt ? EncryptFile::Encrypt(ToBytes("x"), "7.7")
                           : EncryptFile::Decrypt(Bytes(16, 1), "7.7");
        EXPECT_FALSE(out);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text,
                  "Game Version 7.7 does not have Encrypt Key, add new to the dict");
    }
}

TEST(EncryptFileSettings, TablesComeFromTheSettingsAndShortOrLongTextsAreFitted) {
    BuildSettings s;
    // The dotted entries are what fitting should make of the short ones: 3 + 29 = 32 characters
    // for the key and 2 + 14 = 16 for the IV, filled with dots.
    s.EncryptionKeys = {{"short", "abc"},
                        {"dotted", "abc" + std::string(29, '.')},
                        {"long", std::string(32, 'q') + "IGNORED"},
                        {"exact", std::string(32, 'q')},
                        {"ivonly", "k"}};
    s.EncryptionIVs = {{"short", "iv"},
                       {"dotted", "iv" + std::string(14, '.')},
                       {"long", std::string(16, 'v') + "XX"},
                       {"exact", std::string(16, 'v')}};
    BuildSettings::ScopedOverride scoped(s);
    const Bytes text = ToBytes("some save text");
    // Equal output for equal text works as a comparison of keys because encryption adds nothing
    // random: the same text, key and IV give the same bytes.
    EXPECT_EQ(EncryptFile::Encrypt(text, "short"), EncryptFile::Encrypt(text, "dotted"));
    EXPECT_EQ(EncryptFile::Encrypt(text, "long"), EncryptFile::Encrypt(text, "exact"));
    engine::LogCapture log;
    // A key without an IV counts as no entry. Version 1.2 fails as well, since the override
    // replaces the shipped tables instead of adding to them.
    EXPECT_FALSE(EncryptFile::Encrypt(text, "ivonly"));
    EXPECT_FALSE(EncryptFile::Encrypt(text, "1.2"));
    EXPECT_EQ(log.Lines().size(), 2u);
}
