// Every test binary keeps the game's persistent data in a fresh temporary folder, so that no test
// ever reads or writes a real player's saves, whatever a test forgets to set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Storage.h"

namespace {

class TemporaryDataDirectory : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            dir_ = made;
            engine::Storage::SetDefaultPersistentDataPath(dir_);
        } else {
            GTEST_FAIL() << "cannot make a temporary data directory";
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new TemporaryDataDirectory());

}  // namespace
