/*
 * Checks that player progress survives saving, loading, version changes and damaged files. A
 * handler writes the record under the running version's file name, keeps the previous readable
 * file as a backup, and on load falls back to that backup or to an older version's file. Files
 * that cannot be read are logged and, when a load finds no other copy or a save finds them in its
 * way, renamed aside. Tests work on real files in a temporary directory, with the shipped keys in
 * force, and tell records apart by a marker number. The final test covers the dictionary that
 * turns itself into key and value lists.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/Log.h"
#include "progress/EncryptFile.h"
#include "progress/FileHandler.h"
#include "progress/SaveJson.h"
#include "progress/SerializeableDictionary.h"
#include "services/BuildSettings.h"
#include "services/DurableFile.h"

using GameSave::CloudLoadError;
using GameSave::FileHandler;
using GameSave::GameData;
using GameSave::SaveJson;
namespace fs = std::filesystem;

namespace {

// Handlers and tests put the version and an underscore in front, as in 1.2_brindle_save.dat.
const std::string NAME = "brindle_save.dat";
// The log lines continue with the path and a line break, so tests match these texts as prefixes or
// append the path themselves.
const std::string LOAD_FAILED = "Failed to load game data file at: ";
const std::string SAVE_FAILED = "Failed to save game data at: ";

BuildSettings Shipped() {
    std::string error;
    auto s = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    EXPECT_TRUE(s) << error;
    return s ? *s : BuildSettings{};
}

// The marker goes into several members, so Gem alone tells which file a record came from, while a
// full comparison still covers text and list members.
GameData Record(int marker) {
    GameData d;
    d.Gem = marker;
    d.CurrentSaveVersion = marker;
    d.TowerSkin = "skin" + std::to_string(marker);
    d.LevelInfos.push_back({nullptr, marker, true, false, true, false});
    return d;
}

// The directory is new for each test, so no test sees another's saves, backups or files kept
// aside.
struct FileHandlerTest : ::testing::Test {
    BuildSettings::ScopedOverride settings{Shipped()};
    fs::path dir;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brindle-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // Write permission comes back first, because entries cannot be removed from a directory
        // without it. The error_code forms keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // The last argument stays false, so saved text has the form that SaveJson::ToText gives with
    // false; tests that need the other form build their own handler.
    FileHandler Handler(bool encrypt = true, const std::string& version = "1.2") {
        return FileHandler(dir.string(), version + "_" + NAME, encrypt, false);
    }
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }
    void WriteRaw(const std::string& name, const std::string& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are in
        // the file before a handler reads it. Existing content is replaced.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& name) {
        // A file that cannot be opened reads as an empty text, not as an error.
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A file as the given version writes it.
    void WriteVersionFile(const std::string& version, const GameData& d,
                          const std::string& name = "") {
        // The version selects the key, while the name can be given separately, so a file can be
        // placed under a name that does not belong to its key.
        auto bytes = FileHandler::EncodeFile(d, version, true, false);
        // A failed ASSERT leaves this helper, not the calling test, which would then run on
        // without the file.
        ASSERT_TRUE(bytes);
        WriteRaw(name.empty() ? version + "_" + NAME : name,
                 std::string(bytes->begin(), bytes->end()));
    }
    // Encrypts any text, so a file can decrypt correctly and still hold malformed or unsuitable
    // JSON.
    std::string Encrypted(const std::string& text, const std::string& version) {
        auto out = EncryptFile::Encrypt(EncryptFile::Bytes(text.begin(), text.end()), version);
        return std::string(out->begin(), out->end());
    }
    // Files kept out of the way of saves, oldest name first.
    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("1.2_" + NAME + ".unreadable-", 0) == 0)
                found.push_back(e.path());
        // Directory iteration has no defined order; sorting makes two listings comparable.
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string ReadPath(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::optional<GameData> Decode(const std::string& bytes, const std::string& version = "1.2") {
        return FileHandler::DecodeFile(FileHandler::Bytes(bytes.begin(), bytes.end()), version,
                                       true);
    }
    // The search is anchored at position 0, so a text further along in a line does not count.
    static bool HasLine(const engine::LogCapture& log, const std::string& prefix) {
        for (const auto& l : log.Lines())
            if (l.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

}  // namespace

TEST_F(FileHandlerTest, SavesAndLoadsUnderTheVersionedName) {
    for (bool encrypt : {true, false}) {
        FileHandler h = Handler(encrypt);
        h.Save(Record(3));
        EXPECT_EQ(h.FinalPath(), PathOf("1.2_" + NAME));
        auto back = h.Load();
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == Record(3));
        std::string raw = ReadRaw("1.2_" + NAME);
        if (encrypt) {
            // Two signs of encryption: the length is whole 16-byte blocks, and a member name that
            // plain JSON would contain cannot be found.
            EXPECT_EQ(raw.size() % 16, 0u);
            EXPECT_EQ(raw.find("TowerSkin"), std::string::npos);
        } else {
            EXPECT_EQ(raw, SaveJson::ToText(Record(3), false));
        }
    }
}

// Both missing levels are created by the save. The returned text follows the handler's last flag,
// here true, and the same call also writes the file, as the load shows.
TEST_F(FileHandlerTest, CreatesAMissingDirectory) {
    FileHandler h((dir / "a" / "b").string(), "1.2_" + NAME, true, true);
    EXPECT_EQ(h.SaveCloud(Record(1)), SaveJson::ToText(Record(1), true));
    EXPECT_TRUE(h.Load());
}

TEST_F(FileHandlerTest, KeepsThePreviousFileAsABackupThatIsNotADatFile) {
    FileHandler h = Handler();
    h.Save(Record(1));
    h.Save(Record(2));
    const std::string raw = ReadRaw("1.2_" + NAME + ".bak");
    auto backup = FileHandler::DecodeFile(EncryptFile::Bytes(raw.begin(), raw.end()), "1.2", true);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->Gem, 1);
    int datFiles = 0;
    // extension() looks at the last dot only, so a name ending in .dat.bak has the extension .bak
    // and is not counted.
    for (const auto& e : fs::directory_iterator(dir)) datFiles += e.path().extension() == ".dat";
    EXPECT_EQ(datFiles, 1);
}

TEST_F(FileHandlerTest, AnOlderVersionsFileIsReadAndTheNextSaveWritesTheRunningVersion) {
    WriteVersionFile("1.1", Record(11));
    const std::string before = ReadRaw("1.1_" + NAME);
    FileHandler h = Handler();
    auto loaded = h.Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Gem, 11);
    // Reading an older file does not change where the handler saves: the next save goes to the 1.2
    // name under the 1.2 key, and the 1.1 file stays byte for byte as it was.
    EXPECT_EQ(h.FinalPath(), PathOf("1.2_" + NAME));
    h.Save(*loaded);
    EXPECT_EQ(ReadRaw("1.1_" + NAME), before);
    std::string now = ReadRaw("1.2_" + NAME);
    auto plain = EncryptFile::Decrypt(EncryptFile::Bytes(now.begin(), now.end()), "1.2");
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), SaveJson::ToText(Record(11), false));
}

// A first start is not an error. A file whose name is not that of a save is passed over silently.
TEST_F(FileHandlerTest, NothingToReadIsNoRecordAndNoLogLine) {
    engine::LogCapture log;
    WriteRaw("notes.txt", "x");
    EXPECT_FALSE(Handler().Load());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FileHandlerTest, FallbackTakesTheNewestReadableVersionNotTheListingOrder) {
    // Made in an order unlike the version order; the names that must never be taken are made last.
    WriteVersionFile("1.0", Record(10));
    WriteVersionFile("1.1", Record(11));
    WriteVersionFile("0.1", Record(1));
    WriteVersionFile("1.2", Record(99), "1.3_" + NAME);  // newer than the running version
    WriteVersionFile("1.2", Record(98), "9.9_" + NAME);  // no key
    WriteVersionFile("1.2", Record(97), "garbage.dat");  // no version
    WriteVersionFile("1.2", Record(96), "1.1_" + NAME + ".bak.tmp");
    auto loaded = Handler().Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Gem, 11);

    // With 1.1 damaged, the search goes on to 1.0 instead of giving up, and the log names the file
    // that was skipped.
    WriteRaw("1.1_" + NAME, "broken");
    engine::LogCapture log;
    loaded = Handler().Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Gem, 10);
    EXPECT_TRUE(HasLine(log, LOAD_FAILED + PathOf("1.1_" + NAME) + "\n"));
}

TEST_F(FileHandlerTest, VersionsCompareAsNumbers) {
    // Compared as text, 1.10 would come before 1.9; as numbers, 10 is greater than 9. A missing
    // last part counts as 0, so 1.2 equals 1.2.0.
    EXPECT_EQ(FileHandler::CompareVersions("1.10", "1.9"), 1);
    EXPECT_EQ(FileHandler::CompareVersions("1.2", "1.2.0"), 0);
    EXPECT_EQ(FileHandler::CompareVersions("0.1", "1.0"), -1);
    // These check for an empty optional, not for a result of 0: an optional that holds 0 is still
    // true. A part that is empty or not a number makes the whole version unusable.
    EXPECT_FALSE(FileHandler::CompareVersions("1.x", "1.0"));
    EXPECT_FALSE(FileHandler::CompareVersions("", "1.0"));
    EXPECT_FALSE(FileHandler::CompareVersions("1..2", "1.0"));
}

TEST_F(FileHandlerTest, BadFilesAreLoggedAndFallBackToBackupOlderFileOrNothing) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string random(333, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    std::string good = Encrypted(SaveJson::ToText(Record(5), false), "1.2");
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The rows fail at different stages. Cutting 7 bytes breaks the block length, cutting 16
    // leaves whole blocks but removes the padding, and the last three decrypt correctly and fail
    // as JSON or as a record.
    const Case cases[] = {
        {"random bytes", random},
        {"truncated", good.substr(0, good.size() - 7)},
        {"truncated to whole blocks", good.substr(0, good.size() - 16)},
        {"another version's key", Encrypted(SaveJson::ToText(Record(5), false), "1.1")},
        {"empty file", ""},
        {"malformed JSON", Encrypted("{\"Gem\":", "1.2")},
        {"not an object", Encrypted("[1,2]", "1.2")},
        {"member of the wrong type", Encrypted("{\"Gem\":\"lots\"}", "1.2")},
    };
    enum Fallback { NONE, BACKUP, OLDER };
    for (const auto& c : cases) {
        for (Fallback fallback : {NONE, BACKUP, OLDER}) {
            // Starting from an empty directory keeps a backup or a file set aside in one round
            // from serving as the fallback of the next.
            fs::remove_all(dir);
            fs::create_directories(dir);
            WriteRaw("1.2_" + NAME, c.bytes);
            if (fallback == BACKUP) WriteVersionFile("1.2", Record(41), "1.2_" + NAME + ".bak");
            if (fallback == OLDER) WriteVersionFile("1.0", Record(42));
            engine::LogCapture log;
            FileHandler h = Handler();
            std::optional<GameData> loaded;
            ASSERT_NO_THROW(loaded = h.Load()) << c.name;
            EXPECT_TRUE(HasLine(log, LOAD_FAILED + PathOf("1.2_" + NAME) + "\n")) << c.name;
            // Indexed by the fallback: -1 for no record at all, 41 from the backup, 42 from the
            // 1.0 file.
            const int expected[] = {-1, 41, 42};
            EXPECT_EQ(loaded ? loaded->Gem : -1, expected[fallback]) << c.name;
        }
    }
}

// A save that cannot be read is somebody's progress: with no other copy to load, it is renamed out
// of the way of every later save, byte for byte as it was, and the load gives no record.
TEST_F(FileHandlerTest, AnUnreadableSaveIsKeptAsideWhereNoSaveReachesIt) {
    GameData rich;
    rich.Gem = 777;
    rich.Gold = 5000;
    std::string text = SaveJson::ToText(rich, false);
    const std::string energy = "\"Energy\":100";
    // The text stays valid JSON with one member of the wrong type. If the default Energy were not
    // 100, find would give npos and replace would throw, so the case cannot run by mistake with an
    // unchanged text.
    text.replace(text.find(energy), energy.size(), "\"Energy\":\"full\"");
    struct Case {
        const char* name;
        std::string bytes;  // empty: a directory stands where the file should be
    };
    const Case cases[] = {
        {"one member of the wrong type", Encrypted(text, "1.2")},
        {"another version's key", Encrypted(SaveJson::ToText(rich, false), "1.1")},
        {"not a file (as a file that may not be read)", ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.bytes.empty()) {
            fs::create_directories(dir / ("1.2_" + NAME));
            // The file inside shows that the directory is moved as a whole and not emptied or
            // recreated.
            WriteRaw("1.2_" + NAME + "/inside", "kept");
        } else {
            WriteRaw("1.2_" + NAME, c.bytes);
        }
        FileHandler h = Handler();
        EXPECT_FALSE(h.Load()) << c.name;
        const auto kept = KeptAside();
        ASSERT_EQ(kept.size(), 1u) << c.name;
        // The list is handed over once: the first call gives the path and clears it, so a caller
        // can report a kept file without repeating itself.
        EXPECT_EQ(h.TakeKeptAside(), std::vector<std::string>{kept[0].string()}) << c.name;
        EXPECT_TRUE(h.TakeKeptAside().empty()) << c.name;
        // Three saves are needed to reach every place a save writes to: the first creates the
        // file, the second makes a backup, and the third replaces that backup.
        for (int save = 1; save <= 3; ++save) {
            h.Save(Record(save));
            ASSERT_TRUE(h.Load()) << c.name;
        }
        EXPECT_EQ(h.Load()->Gem, 3) << c.name;
        EXPECT_EQ(KeptAside(), kept) << c.name;
        if (c.bytes.empty())
            EXPECT_EQ(ReadPath(kept[0] / "inside"), "kept") << c.name;
        else
            EXPECT_EQ(ReadPath(kept[0]), c.bytes) << c.name;
    }
}

TEST_F(FileHandlerTest, FilesKeptAsideInTheSameSecondGetNamesOfTheirOwn) {
    const std::string damaged[] = {"first damage", "second damage", "third damage"};
    for (const std::string& bytes : damaged) {
        WriteRaw("1.2_" + NAME, bytes);
        // A new handler each time means that a free name has to be found from the directory
        // itself, not from what an earlier handler remembers.
        EXPECT_FALSE(Handler().Load());
    }
    std::vector<std::string> contents;
    for (const auto& path : KeptAside()) contents.push_back(ReadPath(path));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents,
              (std::vector<std::string>{"first damage", "second damage", "third damage"}));
}

// Only a file that reads may become the backup: the good backup a load fell back to, or one
// made before the running file was damaged, survives the next save.
TEST_F(FileHandlerTest, ADamagedFileNeverPushesOutAGoodBackup) {
    const std::string bak = "1.2_" + NAME + ".bak";
    {
        WriteRaw("1.2_" + NAME, "damaged before the load");
        WriteVersionFile("1.2", Record(41), bak);
        FileHandler h = Handler();
        auto loaded = h.Load();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Gem, 41);
        // The damaged file is still the obvious candidate for the backup at this point. Copying it
        // there would destroy record 41, the copy the player was just given.
        h.Save(Record(50));
        auto backup = Decode(ReadRaw(bak));
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->Gem, 41);
        EXPECT_EQ(h.Load()->Gem, 50);
    }
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        FileHandler h = Handler();
        h.Save(Record(1));
        h.Save(Record(2));
        WriteRaw("1.2_" + NAME, "damaged after the load");
        engine::LogCapture log;
        // No load comes between the damage and this save, so the save has to check the old file
        // itself. Record 2 is lost to the damage, the backup keeps record 1, and the damaged bytes
        // are set aside.
        h.Save(Record(3));
        auto backup = Decode(ReadRaw(bak));
        ASSERT_TRUE(backup);
        EXPECT_EQ(backup->Gem, 1);
        EXPECT_EQ(h.Load()->Gem, 3);
        ASSERT_EQ(KeptAside().size(), 1u);
        EXPECT_EQ(ReadPath(KeptAside()[0]), "damaged after the load");
        EXPECT_TRUE(HasLine(log, "The save file could not be read and is kept unchanged as " +
                                     KeptAside()[0].string()));
    }
}

TEST(DurableFileTest, TheBackupCheckDecidesWhetherTheOldContentBecomesTheBackup) {
    char pattern[] = "/tmp/brindle-durable-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string target = (dir / "f").string(), backup = (dir / "f.bak").string();
    auto write = [&](const std::string& bytes, const DurableFile::BackupCheck& check) {
        std::string error;
        EXPECT_TRUE(DurableFile::Write(target, reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size(), backup, error, check))
            << error;
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto goodOnly = [](const DurableFile::Bytes& b) {
        return std::string(b.begin(), b.end()).rfind("good", 0) == 0;
    };
    // The check receives the content about to be replaced, not the new content. Writing "bad 3"
    // therefore still moves "good 2" to the backup, and it is the next write that refuses "bad 3"
    // and leaves the backup alone.
    write("good 1", goodOnly);
    write("good 2", goodOnly);
    EXPECT_EQ(read(backup), "good 1");
    write("bad 3", goodOnly);
    EXPECT_EQ(read(backup), "good 2");
    write("good 4", goodOnly);
    EXPECT_EQ(read(backup), "good 2");
    EXPECT_EQ(read(target), "good 4");
    // With an empty check the old content becomes the backup unconditionally.
    write("bad 5", {});
    EXPECT_EQ(read(backup), "good 4");
    fs::remove_all(dir);
}

// In plain mode an empty file counts as nothing saved, whereas with encryption it fails to decrypt
// and is logged, as the table of bad files shows.
TEST_F(FileHandlerTest, EmptyPlainTextGivesNoRecordWithoutALogLine) {
    WriteRaw("1.2_" + NAME, "");
    engine::LogCapture log;
    EXPECT_FALSE(Handler(false).Load());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FileHandlerTest, RunningVersionWithoutAKeyWritesNothing) {
    FileHandler h = Handler();
    h.Save(Record(1));
    const std::string before = ReadRaw("1.2_" + NAME);
    auto s = Shipped();
    s.EncryptionKeys.erase("1.2");
    // Takes effect over the fixture's settings after the first save, so a good file already exists
    // and must not be touched by the failing save.
    BuildSettings::ScopedOverride noKey(s);
    engine::LogCapture log;
    EXPECT_EQ(h.SaveCloud(Record(2)), "");
    EXPECT_TRUE(HasLine(log, "Game Version 1.2 does not have Encrypt Key, add new to the dict"));
    EXPECT_TRUE(HasLine(log, SAVE_FAILED + PathOf("1.2_" + NAME) + "\n"));
    EXPECT_EQ(ReadRaw("1.2_" + NAME), before);
}

TEST_F(FileHandlerTest, UnwritableDirectoryLogsAndSaveCloudGivesEmptyText) {
    // A file where the directory should be stops any user, root included.
    WriteRaw("blocker", "x");
    FileHandler h((dir / "blocker").string(), "1.2_" + NAME, true, false);
    engine::LogCapture log;
    EXPECT_EQ(h.SaveCloud(Record(1)), "");
    EXPECT_TRUE(HasLine(log, SAVE_FAILED + (dir / "blocker" / ("1.2_" + NAME)).string() + "\n"));
    // Root may write regardless of permission bits, so the read-only part would not fail for it
    // and is left out.
    if (geteuid() == 0) return;
    fs::create_directories(dir / "ro");
    FileHandler ro((dir / "ro").string(), "1.2_" + NAME, true, false);
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // The first half already logged a failure; without clearing, that line would satisfy the check
    // below.
    log.Clear();
    EXPECT_EQ(ro.SaveCloud(Record(1)), "");
    EXPECT_TRUE(HasLine(log, SAVE_FAILED));
    fs::permissions(dir / "ro", fs::perms::owner_all);
}

TEST_F(FileHandlerTest, FullDiskMidWriteKeepsTheOldFile) {
    FileHandler h = Handler();
    h.Save(Record(1));
    GameData big = Record(2);
    // At one digit and a comma each, 5000 entries take about 10000 bytes, well over the limit of
    // 4096 set in the child.
    big.EncounterMonsterId.assign(5000, 7);
    // The child runs with a file size limit, as a disk that fills up during the write.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process when the limit is passed. Ignored, it lets the
        // write return an error, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        engine::LogCapture log;
        h.Save(big);
        // _exit ends the child without running destructors or the teardown, which would remove the
        // directory the parent still needs. Code 0 reports that the failure was logged.
        _exit(HasLine(log, SAVE_FAILED) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto loaded = Handler().Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == Record(1));
    // The unfinished temporary file is removed too, so a failed save leaves nothing but the old
    // record.
    EXPECT_FALSE(fs::exists(PathOf("1.2_" + NAME + ".tmp")));
}

TEST_F(FileHandlerTest, LoadCloudReadsTheTextWithoutTouchingFiles) {
    FileHandler h((dir / "never-made").string(), "1.2_" + NAME, true, false);
    auto d = h.LoadCloud(SaveJson::ToText(Record(8), true));
    ASSERT_TRUE(d);
    EXPECT_TRUE(*d == Record(8));
    EXPECT_FALSE(fs::exists(dir / "never-made"));
    // Bad cloud text is thrown to the caller, unlike a bad local file, for which Load logs and
    // returns no record.
    EXPECT_THROW(h.LoadCloud("{\"Gem\":"), CloudLoadError);
    EXPECT_THROW(h.LoadCloud("[]"), CloudLoadError);
}

// An empty text means the cloud has nothing, so local files are searched, the running version
// first: 12 wins over 11. No files at all gives no record, but files that all fail to read throw,
// which keeps lost progress apart from a new player.
TEST_F(FileHandlerTest, EmptyCloudTextSearchesTheLocalFilesIncludingTheRunningOne) {
    FileHandler h = Handler();
    EXPECT_FALSE(h.LoadCloud(""));
    WriteVersionFile("1.1", Record(11));
    WriteVersionFile("1.2", Record(12));
    auto d = h.LoadCloud("");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Gem, 12);
    WriteRaw("1.2_" + NAME, "broken");
    WriteRaw("1.1_" + NAME, "broken");
    EXPECT_THROW(h.LoadCloud(""), CloudLoadError);
}

TEST(SerializeableDictionaryTest, ListsFollowTheMapAndRebuildIt) {
    GameSave::SerializeableDictionary<std::string, int> d;
    d["b"] = 2;
    d["a"] = 1;
    // The lists are a snapshot in key order, not in order of insertion, and have to be refreshed
    // by this call before they are written out.
    d.OnBeforeSerialize();
    EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.values, (std::vector<int>{1, 2}));
    d.keys = {"x", "y", "x"};
    d.values = {1, 2, 3};
    // The map is cleared before it is rebuilt, so a and b are gone. For a repeated key the first
    // value stays: x keeps 1 and the 3 is dropped.
    d.OnAfterDeserialize();
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d["x"], 1);
    engine::LogCapture log;
    d.keys = {"x"};
    d.values = {};
    // Lists of unequal length are logged, and the old x and y do not remain; here one key without
    // a value leaves the map empty.
    d.OnAfterDeserialize();
    EXPECT_TRUE(d.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Keys and values are not at the same size.");
}
