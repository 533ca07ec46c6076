#pragma once

// The build settings the game ships with, read from the source tree whatever folder a test runs
// in: a test that saves needs the shipped version's key, which a settings file looked up from
// the working folder may not give.

#include <gtest/gtest.h>

#include <string>

#include "services/BuildSettings.h"

inline BuildSettings ShippedBuildSettings() {
    std::string error;
    auto settings = BuildSettings::LoadFile(BRINDLE_DATA_DIR "/settings/build.json", &error);
    EXPECT_TRUE(settings) << error;
    return settings ? *settings : BuildSettings{};
}
