#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Log.h"
#include "services/BuildSettings.h"

inline constexpr const char* FUZZ_SCRATCH_PREFIX = "brindle-fuzz-";

inline std::string& FuzzScratch() {
    static std::string dir;
    return dir;
}

// Scratch folders of runs whose process is gone (a crash ends a run without exit handlers).
inline void RemoveOrphanScratch(const std::filesystem::path& base) {
    std::error_code ec;
    const std::string prefix = FUZZ_SCRATCH_PREFIX;
    for (const auto& e : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rm;
        std::filesystem::remove_all(e.path(), rm);
    }
}

// What the save harnesses set up once: the shipped cipher tables, a quiet log, a scratch
// directory in shared memory that is removed when the process exits (libFuzzer ends its runs
// with exit(), so the handler runs).
inline std::string FuzzSetUp() {
    engine::Log::SetEcho(false, false);
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    if (!settings) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    settings->GameVersion = "1.2";
    BuildSettings::SetProcessDefault(*settings);
    const char* shm = "/dev/shm";
    std::string base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path().string();
    RemoveOrphanScratch(base);
    std::string dir = base + "/" + FUZZ_SCRATCH_PREFIX + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    FuzzScratch() = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(FuzzScratch(), ec);
    });
    return dir;
}
