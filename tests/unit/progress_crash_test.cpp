#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "progress/FileHandler.h"
#include "services/BuildSettings.h"

using GameSave::FileHandler;
using GameSave::GameData;
namespace fs = std::filesystem;

namespace {

// Records differ in size as well as content, so that a torn write could not pass for a whole one.
GameData Numbered(int n) {
    GameData d;
    d.CurrentSaveVersion = n;
    d.Gold = n * 7;
    d.EncounterMonsterId.assign(static_cast<std::size_t>(50 + (n * 37) % 400), n);
    d.LastDayLogin = "2024-01-01 00:00:" + std::to_string(n % 60);
    return d;
}

}  // namespace

// A saving process killed at a random moment leaves exactly the last record it finished or the
// one it was writing, never a broken or a default one.
TEST(SaveCrash, KilledWhileSavingLeavesTheOldOrTheNewRecord) {
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    ASSERT_TRUE(settings) << error;
    BuildSettings::ScopedOverride scoped(*settings);
    char pattern[] = "/tmp/brindle-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    FileHandler handler(dir.string(), "1.2_brindle_save.dat", true, false);
    handler.Save(Numbered(0));

    std::mt19937 rng(12345);
    int next = 1;
    for (int round = 0; round < 60; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int first = next;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            for (int n = first;; ++n) {
                handler.Save(Numbered(n));
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(fds[1]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int done = first - 1;
        for (int n; read(fds[0], &n, sizeof n) == sizeof n;) done = n;
        close(fds[0]);

        auto loaded = FileHandler(dir.string(), "1.2_brindle_save.dat", true, false).Load();
        ASSERT_TRUE(loaded) << "round " << round;
        const int got = loaded->CurrentSaveVersion;
        ASSERT_TRUE(got == done || got == done + 1)
            << "round " << round << ": " << got << " after " << done;
        EXPECT_TRUE(*loaded == Numbered(got)) << "round " << round;
        next = got + 1;
    }
    fs::remove_all(dir);
}
