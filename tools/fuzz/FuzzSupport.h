#pragma once

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "services/BuildSettings.h"

// What both harnesses set up once: the shipped cipher tables, a quiet log, a scratch directory.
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
    std::string dir = base + "/brindle-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    return dir;
}
