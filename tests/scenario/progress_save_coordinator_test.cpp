/*
 * Plays whole load and save rounds of SaveGameManager against an encrypted local file and a cloud
 * entry, both kept under one temporary folder. A test plants one copy, both or neither, calls Load
 * so that the manager picks one and hands it to PlayerResources, then pauses, disables or quits to
 * make it save. CurrentSaveVersion counts the saves and decides which copy wins, so most
 * expectations follow that count as well as the gold. The cloud takes part only after SignIn,
 * which has to follow StartRun because StartRun replaces the world.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "engine/WeakRef.h"
#include "engine/World.h"
#include "progress/EncryptFile.h"
#include "progress/FileHandler.h"
#include "progress/SaveGameManager.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"
#include "services/LocalCloudBackend.h"

using GameSave::FileHandler;
using GameSave::GameData;
using GameSave::SaveGameManager;
using GameSave::SaveJson;
namespace fs = std::filesystem;

namespace {

// Must stay in step with Shipped: the version "1.2", an underscore, then the SaveFileName set
// there.
const std::string FILE_NAME = "1.2_brindle_save.dat";

BuildSettings Shipped() {
    std::string error;
    auto s = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    EXPECT_TRUE(s) << error;
    // The version and file name are pinned here, so the paths in these tests hold whatever the
    // shipped settings say.
    s->GameVersion = "1.2";
    s->SaveFileName = "brindle_save.dat";
    return *s;
}

GameData Progress(int saves, int gold) {
    GameData d;
    d.CurrentSaveVersion = saves;
    d.Gold = gold;
    d.IsNewGame = false;
    return d;
}

// A second participant in saving, journalling what it was given.
struct Journal : engine::Behaviour, GameSave::ISaveable {
    // Gets one entry per LoadData that succeeds, so it shows how often the record was handed over
    // as well as what was in it.
    std::vector<int> loadedGold;
    std::string tag;
    bool throwOnLoad = false;
    void LoadData(const GameData& data) override {
        if (throwOnLoad) {
            // Cleared before the throw, so the failure happens once and the next LoadData goes
            // through.
            throwOnLoad = false;
            throw std::runtime_error("participant broke");
        }
        loadedGold.push_back(data.Gold);
    }
    // Appending rather than assigning makes GameVersion spell out the order in which the
    // participants were asked.
    void SaveData(GameData& data) override { data.GameVersion += tag; }
};

struct SaveCoordinatorTest : ::testing::Test {
    BuildSettings::ScopedOverride settings{Shipped()};
    fs::path dir;
    std::unique_ptr<engine::World> world;
    // This and manager are owned by the world: StartRun renews both, and after a bare
    // world.reset() neither may be used.
    PlayerResources* player = nullptr;
    SaveGameManager* manager = nullptr;

    void SetUp() override {
        char pattern[] = "/tmp/brindle-coord-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        StartRun();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    void StartRun() {
        // The old world is destroyed before the new one is built on the same folder, so two
        // managers never work on the files at once. The files stay, which makes this a restart
        // rather than a clean start.
        world.reset();
        engine::WorldOptions options;
        options.persistentDataPath = dir.string();
        world = std::make_unique<engine::World>(options);
        player = engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
        manager = engine::GameObject::Create("Save")->AddComponent<SaveGameManager>();
    }
    CloudServices& cloud() { return world->System<CloudServices>(); }
    void SignIn() { cloud().SignIn("player-1"); }
    // Frames until the cloud's answers are in and handled.
    void Settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            cloud().WaitIdle();
            world->Frame(0.02f);
        }
        // The last frame may have started new cloud work, such as a write; waiting once more lets
        // a test read the files straight after.
        cloud().WaitIdle();
    }
    // Returns whether the manager reported the load as finished within Settle's three frames, 0.06
    // s of game time. Tests with a delayed cloud call CollectAndLoad themselves and count their
    // own frames.
    bool Load() {
        bool done = false;
        manager->CollectAndLoad([&] { done = true; });
        Settle();
        return done;
    }
    std::string LocalPath() const { return (dir / FILE_NAME).string(); }
    std::optional<GameData> LocalFile() {
        // The flags ask for encryption and for compact rather than pretty-printed JSON.
        return FileHandler(dir.string(), FILE_NAME, true, false).Load();
    }
    void WriteLocal(const GameData& d) {
        FileHandler(dir.string(), FILE_NAME, true, false).Save(d);
    }
    std::string CloudPath() const { return (dir / "cloud/players/player-1/data").string(); }
    // Puts the text straight into the store's file for player-1, past CloudServices, so that a
    // test can plant empty or broken entries. The folder is made first because a stream does not
    // create missing directories.
    void WriteCloud(const std::string& text) {
        fs::create_directories(fs::path(CloudPath()).parent_path());
        std::ofstream(CloudPath(), std::ios::binary) << text;
    }
    std::string CloudText() const {
        std::ifstream in(CloudPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(SaveCoordinatorTest, FirstStartOfflineAppliesANewRecord) {
    cloud().SetFaults({.offline = true});
    engine::LogCapture log;
    // A value the load has to overwrite, so the 0 expected below cannot be just an untouched
    // default.
    player->Gold = 999;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(manager->isTotalNewGame());
    EXPECT_EQ(player->Gold, 0);
    EXPECT_TRUE(player->IsNewGame);
    ASSERT_TRUE(manager->gameData);
    EXPECT_TRUE(*manager->gameData == GameData{});
    EXPECT_FALSE(fs::exists(LocalPath()));
    EXPECT_EQ(manager->SaveFileLocation(), LocalPath());
}

TEST_F(SaveCoordinatorTest, BackgroundBeforeTheFirstLoadWritesNothing) {
    SignIn();
    cloud().SetFaults({.delaySeconds = 1.0});
    manager->CollectAndLoad();
    // The player holds no loaded progress yet, so a save at this moment would put an empty record
    // over the real one.
    manager->OnApplicationPause(true);
    Settle(1);
    EXPECT_EQ(manager->loadState(), SaveGameManager::LoadState::Loading);
    EXPECT_FALSE(fs::exists(LocalPath()));
    EXPECT_FALSE(fs::exists(CloudPath()));
    // Together with the frame in Settle this is 61 frames of 0.02 s, or 1.22 s, past the 1.0 s
    // delay.
    for (int i = 0; i < 60; ++i) world->Frame(0.02f);
    EXPECT_EQ(manager->loadState(), SaveGameManager::LoadState::Loaded);
}

TEST_F(SaveCoordinatorTest, EachBackgroundingCountsAndWritesBothCopies) {
    SignIn();
    WriteLocal(Progress(4, 40));
    ASSERT_TRUE(Load());
    EXPECT_EQ(player->Gold, 40);
    player->Gold = 55;
    manager->OnApplicationPause(true);
    manager->OnApplicationPause(false);
    manager->OnApplicationPause(true);
    Settle();
    // Loaded with 4, then one more for each of the two pauses; the return to the foreground
    // between them adds nothing.
    EXPECT_EQ(player->CurrentSaveVersion, 6);
    auto local = LocalFile();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->CurrentSaveVersion, 6);
    EXPECT_EQ(local->Gold, 55);
    // The backup is the file of the first of the two saves.
    auto backup = FileHandler::DecodeFile(
        [&] {
            std::ifstream in(LocalPath() + ".bak", std::ios::binary);
            std::string s(std::istreambuf_iterator<char>(in), {});
            return FileHandler::Bytes(s.begin(), s.end());
        }(),
        "1.2", true);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->CurrentSaveVersion, 5);
    auto cloudRecord = SaveJson::Parse(CloudText());
    ASSERT_TRUE(cloudRecord);
    // Both saves were sent with no frame in between, and the cloud has to end with the later one,
    // count 6.
    EXPECT_TRUE(*cloudRecord == *local);
}

TEST_F(SaveCoordinatorTest, OfflineSaveWritesTheLocalFileAndLeavesTheCloudCopy) {
    SignIn();
    WriteCloud(SaveJson::ToText(Progress(2, 20), false));
    ASSERT_TRUE(Load());
    EXPECT_EQ(player->Gold, 20);
    const std::string before = CloudText();
    cloud().SetFaults({.offline = true});
    player->Gold = 21;
    manager->OnApplicationPause(true);
    Settle();
    EXPECT_EQ(CloudText(), before);
    auto local = LocalFile();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Gold, 21);
    // The cloud's 2 plus the offline save. The local file is now ahead, so a later load would
    // prefer it to the older cloud copy.
    EXPECT_EQ(local->CurrentSaveVersion, 3);
}

TEST_F(SaveCoordinatorTest, TheCopyWithMoreSavesWinsAndTheLocalOneOnATie) {
    struct Case {
        const char* name;
        int cloudSaves;  // -1: no cloud entry; -2: empty cloud text
        int localSaves;  // -1: no local file
        int expectedGold;
        bool newGame;
    };
    const Case cases[] = {
        {"cloud ahead", 5, 3, 500, false},
        {"local ahead after offline play", 3, 5, 5, false},
        {"tie", 4, 4, 4, false},
        {"cloud only", 7, -1, 700, false},
        {"local only", -1, 6, 6, false},
        {"empty cloud text, local file", -2, 2, 2, false},
        {"nothing anywhere", -1, -1, 0, true},
    };
    // The gold tells which copy was taken: a cloud record carries its count times 100, a local one
    // the count itself. With cloud 5 and local 3, for example, 500 means the cloud won and 3 would
    // mean the local file did.
    for (const auto& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        StartRun();
        SignIn();
        if (c.cloudSaves >= 0)
            WriteCloud(SaveJson::ToText(Progress(c.cloudSaves, c.cloudSaves * 100), false));
        if (c.cloudSaves == -2) WriteCloud("");
        if (c.localSaves >= 0) WriteLocal(Progress(c.localSaves, c.localSaves));
        ASSERT_TRUE(Load()) << c.name;
        EXPECT_EQ(player->Gold, c.expectedGold) << c.name;
        EXPECT_EQ(manager->isTotalNewGame(), c.newGame) << c.name;
    }
}

TEST_F(SaveCoordinatorTest, EmptyCloudTextWithNoLocalFileSaysDataIsNull) {
    SignIn();
    WriteCloud("");
    engine::LogCapture log;
    ASSERT_TRUE(Load());
    EXPECT_TRUE(log.Contains("DATA IS NULL"));
    EXPECT_TRUE(manager->isTotalNewGame());
}

TEST_F(SaveCoordinatorTest, MalformedCloudTextOrAFailingStoreFallsBackToTheLocalFile) {
    WriteLocal(Progress(3, 33));
    // The local file is written once and the folder is not emptied between variants, so the broken
    // entry of variant 0 is still there in 1 and 2. In those two the store refuses the read before
    // its text matters.
    for (int variant = 0; variant < 3; ++variant) {
        StartRun();
        SignIn();
        if (variant == 0) WriteCloud("{\"Gold\":");
        if (variant == 1) cloud().SetFaults({.failing = true});
        if (variant == 2) cloud().SignOut();
        ASSERT_TRUE(Load()) << variant;
        EXPECT_EQ(player->Gold, 33) << variant;
        EXPECT_FALSE(manager->isTotalNewGame()) << variant;
    }
}

TEST_F(SaveCoordinatorTest, EveryParticipantGetsTheRecordAndWritesIntoItInSceneOrder) {
    SignIn();
    WriteLocal(Progress(1, 10));
    auto* a = engine::GameObject::Create("A")->AddComponent<Journal>();
    auto* b = engine::GameObject::Create("B")->AddComponent<Journal>();
    a->tag = "a";
    b->tag = "b";
    auto* inactive = engine::GameObject::Create("Off")->AddComponent<Journal>();
    inactive->gameObject()->SetActive(false);
    ASSERT_TRUE(Load());
    // PlayerResources, a and b; the deactivated Journal is not collected.
    EXPECT_EQ(manager->SaveableObjects.size(), 3u);
    EXPECT_EQ(a->loadedGold, std::vector<int>{10});
    EXPECT_EQ(b->loadedGold, std::vector<int>{10});
    EXPECT_TRUE(inactive->loadedGold.empty());
    manager->SaveGame();
    Settle();
    // Created first, asked first: "a" and then "b" were appended to an empty GameVersion.
    EXPECT_EQ(LocalFile()->GameVersion, "ab");
}

TEST_F(SaveCoordinatorTest, AParticipantThatFailsToLoadSendsTheLoadToTheLocalFile) {
    SignIn();
    WriteCloud(SaveJson::ToText(Progress(9, 90), false));
    WriteLocal(Progress(1, 10));
    auto* j = engine::GameObject::Create("J")->AddComponent<Journal>();
    j->throwOnLoad = true;
    ASSERT_TRUE(Load());
    // The cloud copy wins on count, 9 against 1, but the Journal throws on it. The local record
    // then goes to all participants again, so the player ends with 10 and not with a mix of two
    // records.
    EXPECT_EQ(player->Gold, 10);
    // The call that threw is not journalled, so one entry means the second pass reached the
    // participant once.
    EXPECT_EQ(j->loadedGold, std::vector<int>{10});
}

TEST_F(SaveCoordinatorTest, AFailedLocalWriteStillSendsTheRecordAndNeverAnEmptyText) {
    SignIn();
    WriteCloud(SaveJson::ToText(Progress(2, 20), false));
    ASSERT_TRUE(Load());
    // The file's place becomes a directory: the local write fails.
    fs::create_directories(LocalPath() + ".tmp");
    player->Gold = 25;
    engine::LogCapture log;
    manager->OnApplicationPause(true);
    Settle();
    // The line break right after the path makes sure the message names the save file itself and
    // not its ".tmp" neighbour.
    EXPECT_TRUE(log.Contains("Failed to save game data at: " + LocalPath() + "\n"));
    auto cloudRecord = SaveJson::Parse(CloudText());
    ASSERT_TRUE(cloudRecord);
    EXPECT_EQ(cloudRecord->Gold, 25);
    // The save counts, from 2 to 3, even though only the cloud received it.
    EXPECT_EQ(cloudRecord->CurrentSaveVersion, 3);
}

TEST_F(SaveCoordinatorTest, ASlowCloudIsWaitedFor) {
    SignIn();
    WriteCloud(SaveJson::ToText(Progress(1, 11), false));
    cloud().SetFaults({.delaySeconds = 2.0});
    manager->CollectAndLoad();
    // Fifty frames are 1.0 s of the 2.0 s delay; the sixty further down bring it to 2.2 s. The
    // delay runs on frame time, so waiting for the worker in between does not shorten it.
    for (int i = 0; i < 50; ++i) world->Frame(0.02f);
    cloud().WaitIdle();
    EXPECT_EQ(manager->loadState(), SaveGameManager::LoadState::Loading);
    EXPECT_EQ(player->Gold, 0);
    for (int i = 0; i < 60; ++i) world->Frame(0.02f);
    EXPECT_EQ(manager->loadState(), SaveGameManager::LoadState::Loaded);
    EXPECT_EQ(player->Gold, 11);
}

TEST_F(SaveCoordinatorTest, ShutDownSavesBothCopiesAndASecondCoordinatorSavesNothing) {
    SignIn();
    ASSERT_TRUE(Load());
    // A weak reference, because the second coordinator is expected to be destroyed during the next
    // frame and a plain pointer could not show that.
    engine::WeakRef<SaveGameManager> second(
        engine::GameObject::Create("Save2")->AddComponent<SaveGameManager>());
    world->Frame(0.02f);
    EXPECT_FALSE(second);
    EXPECT_EQ(SaveGameManager::instance.Get(), manager);
    // Disabling a coordinator normally saves, so the removal of the surplus one must be kept from
    // writing a file.
    EXPECT_FALSE(fs::exists(LocalPath()));
    player->Gold = 77;
    manager->OnApplicationQuit();
    // No Settle here: ending the world has to finish the cloud write by itself. From this point
    // only the files are read, since player and manager are gone.
    world.reset();
    auto local = LocalFile();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Gold, 77);
    // Nothing was loaded, so the count began at 0; quitting and then tearing down the world make
    // one save together, not two.
    EXPECT_EQ(local->CurrentSaveVersion, 1);
    auto cloudRecord = SaveJson::Parse(CloudText());
    ASSERT_TRUE(cloudRecord);
    EXPECT_TRUE(*cloudRecord == *local);
}

TEST_F(SaveCoordinatorTest, ASecondLoadReplacesTheRecord) {
    SignIn();
    WriteLocal(Progress(1, 10));
    ASSERT_TRUE(Load());
    WriteCloud(SaveJson::ToText(Progress(8, 80), false));
    ASSERT_TRUE(Load());
    EXPECT_EQ(player->Gold, 80);
    EXPECT_EQ(manager->gameData->CurrentSaveVersion, 8);
}

TEST_F(SaveCoordinatorTest, DisablingTheCoordinatorSaves) {
    WriteLocal(Progress(2, 20));
    ASSERT_TRUE(Load());
    player->Gold = 21;
    manager->gameObject()->SetActive(false);
    // Read without running a frame, so the local write has to be complete when SetActive returns.
    auto local = LocalFile();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Gold, 21);
    EXPECT_EQ(local->CurrentSaveVersion, 3);
}

// A local save that does not read, with no other copy to fall back to: the run starts a new game,
// says so in one line naming where the old save went, and no later save ever reaches that file.
TEST_F(SaveCoordinatorTest, AnUnreadableSaveWithNoOtherCopyIsKeptAndANewGameStarts) {
    GameData rich = Progress(4, 5000);
    rich.Gem = 777;
    std::string text = SaveJson::ToText(rich, false);
    const std::string gold = "\"Gold\":5000";
    // Quoting the number keeps the JSON well formed but gives Gold the wrong type. Encrypted with
    // the right version, the file decrypts properly and fails only when the record is read.
    text.replace(text.find(gold), gold.size(), "\"Gold\":\"5000\"");
    auto encrypted = EncryptFile::Encrypt(EncryptFile::Bytes(text.begin(), text.end()), "1.2");
    ASSERT_TRUE(encrypted);
    const std::string damaged(encrypted->begin(), encrypted->end());
    enum Cloud { OFFLINE, NO_ENTRY, READABLE };
    for (Cloud c : {OFFLINE, NO_ENTRY, READABLE}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Planted before the run starts and afresh for each case, since the folder has just been
        // emptied.
        std::ofstream(LocalPath(), std::ios::binary) << damaged;
        StartRun();
        if (c == OFFLINE) cloud().SetFaults({.offline = true});
        if (c != OFFLINE) SignIn();
        if (c == READABLE) WriteCloud(SaveJson::ToText(Progress(2, 20), false));
        engine::LogCapture log;
        ASSERT_TRUE(Load()) << c;
        std::vector<fs::path> kept;
        // The rest of the name after the prefix is not fixed, so the kept file is found by search;
        // rfind from position 0 matches only at the start of the name.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(FILE_NAME + ".unreadable-", 0) == 0)
                kept.push_back(e.path());
        ASSERT_EQ(kept.size(), 1u) << c;
        const std::string keptAt = kept[0].string();
        EXPECT_EQ(manager->isTotalNewGame(), c != READABLE) << c;
        EXPECT_EQ(player->Gold, c == READABLE ? 20 : 0) << c;
        const std::string newGameLine =
            "Your saved progress could not be read, so a new game has started; the save is kept "
            "unchanged at " +
            keptAt;
        const std::string otherCopyLine =
            "A save file that could not be read is kept unchanged at " + keptAt +
            "; the progress was taken from another copy";
        // Counts both wordings together, so neither a repeated line nor one of each gets through.
        int told = 0;
        for (const auto& line : log.Lines())
            told += line.text == newGameLine || line.text == otherCopyLine ? 1 : 0;
        EXPECT_EQ(told, 1) << c;
        EXPECT_TRUE(log.Contains(c == READABLE ? otherCopyLine : newGameLine)) << c;
        // Two saves, because the second also turns the first one's file into the backup; neither
        // step may touch the kept file.
        for (int pause = 0; pause < 2; ++pause) {
            player->Gold += 1;
            manager->OnApplicationPause(true);
            Settle();
        }
        StartRun();
        if (c == OFFLINE) cloud().SetFaults({.offline = true});
        if (c != OFFLINE) SignIn();
        ASSERT_TRUE(Load()) << c;
        // Two pauses added 1 each: 20 becomes 22 where the cloud copy was readable, and 0 becomes
        // 2 in the new game.
        EXPECT_EQ(player->Gold, c == READABLE ? 22 : 2) << c;
        std::ifstream in(keptAt, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << c;
    }
}

// The count of saves stops at the largest int; wrapped, it would make every older cloud copy look
// newer than the local file.
TEST_F(SaveCoordinatorTest, TheSaveCountStopsAtItsMaximumAndKeepsWinning) {
    SignIn();
    WriteCloud(SaveJson::ToText(Progress(INT_MAX - 1, 1), false));
    WriteLocal(Progress(INT_MAX, 9));
    ASSERT_TRUE(Load());
    EXPECT_EQ(player->Gold, 9);
    cloud().SetFaults({.offline = true});
    player->Gold = 10;
    manager->OnApplicationPause(true);
    Settle();
    EXPECT_EQ(LocalFile()->CurrentSaveVersion, INT_MAX);
    StartRun();
    SignIn();
    ASSERT_TRUE(Load());
    // The cloud never saw the offline save and still holds count INT_MAX - 1 with gold 1, so 10
    // shows that the local file won again.
    EXPECT_EQ(player->Gold, 10);
    EXPECT_EQ(player->CurrentSaveVersion, INT_MAX);
}
