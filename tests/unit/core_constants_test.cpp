/*
 * Checks two unrelated sets of constants: the sound table, whose clip names are derived from the
 * sound names, and the update address, which an environment variable can replace. The sound test
 * computes each expected clip and compares it with the table. The address test changes the
 * variable through a scoped helper, so the process environment is restored afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/GameValue.h"
#include "core/StaticValue.h"
#include "core/TagValue.h"

using Quarlow::TowerDefense::GAME_VALUE;
using Quarlow::TowerDefense::STATIC_VALUE;

// A sound's clip is its name after "SOUND_" in lower case, except for a few named clips.
TEST(Constants, SoundClipsFollowTheNamingRuleWithItsExceptions) {
    const std::map<std::string, std::string> exceptions = {
        {"SOUND_BOLT", "fireicebolt"},
        {"SOUND_GOBLIN_ENEMY_APPEAL1", "goblin_enemy_appear1"},
        {"SOUND_GOBLIN_ENEMY_APPEAL2", "goblin_enemy_appear2"},
        {"SOUND_GOBLIN_ENEMY_APPEAL3", "goblin_enemy_appear3"},
        {"SOUND_GOBLIN_ENEMY_APPEAL4", "goblin_enemy_appear4"},
        {"SOUND_ROCKET_SKILL_FIRE", "rocket_skill_explose"},
        {"SOUND_GAME_START", "gamestart"},
    };
    std::set<std::string> names;
    for (const auto& sound : GAME_VALUE::SOUNDS) {
        std::string name(sound.Name);
        // Searching backwards from position 0 can match at the start alone. It is an assertion
        // because the substr(6) below relies on the six characters of the prefix.
        ASSERT_EQ(name.rfind("SOUND_", 0), 0u) << name;
        EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
        std::string expected;
        if (auto it = exceptions.find(name); it != exceptions.end()) {
            expected = it->second;
        } else {
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values. SOUND_WIN becomes "win".
            for (char c : name.substr(6))
                expected += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(sound.Clip, expected) << name;
    }
    // An exception whose sound has left the table would otherwise go unnoticed.
    for (const auto& [name, clip] : exceptions) EXPECT_TRUE(names.count(name)) << name;
    for (const char* name : {"SOUND_BLACKHOLE", "SOUND_ENEMY_HIT6", "SOUND_GOBLIN_ENEMY_MOVE5",
                             "SOUND_UNDEAD_ENEMY_APPEAR8", "SOUND_ORC_ENEMY_DIE3", "SOUND_WIN",
                             "SOUND_LOSE", "SOUND_ROCKET_SKILL_EXPLOSE"})
        EXPECT_TRUE(names.count(name)) << name;
    // One name reaches this clip through the exception list and the other through the rule.
    EXPECT_EQ(GAME_VALUE::SOUND_ROCKET_SKILL_FIRE, GAME_VALUE::SOUND_ROCKET_SKILL_EXPLOSE);
}

namespace {
// Sets or clears an environment variable for one test and puts the old value back.
struct EnvOverride {
    std::string name;
    // Empty when the variable was not set, which is kept distinct from being set to an empty
    // string.
    std::optional<std::string> old;
    EnvOverride(std::string n, const char* value) : name(std::move(n)) {
        // The text is copied before setenv runs, since that call may invalidate the pointer from
        // getenv.
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~EnvOverride() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};
}  // namespace

// An empty variable counts as unset. The address follows the variable from one call to the next,
// so it is not fixed at first use.
TEST(Constants, UpdateServerAddressIsASettingWithADefault) {
    struct Case {
        const char* env;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, "https://updates.brindle.example/"},
        {"", "https://updates.brindle.example/"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
    };
    for (const Case& c : cases) {
        EnvOverride env("BRINDLE_UPDATE_BASE", c.env);
        EXPECT_EQ(STATIC_VALUE::WEB_HOMEPAGE_ADDRESS(), c.expected) << (c.env ? c.env : "unset");
    }
    // Clears the variable so that the default applies whatever environment the tests run in.
    EnvOverride env("BRINDLE_UPDATE_BASE", nullptr);
    const std::string versionFile =
        STATIC_VALUE::WEB_HOMEPAGE_ADDRESS() + std::string(STATIC_VALUE::WEB_GAME_ADDRESS_VERSION) +
        std::string(STATIC_VALUE::WEB_GAME_ANDROID) + std::string(STATIC_VALUE::VERSION_NAME);
    EXPECT_EQ(versionFile, "https://updates.brindle.example/version/brindle/android/version.txt");
}
