/*
 * Checks how ReadScreenWalk turns JSON text into a list of screens: it returns an empty string on
 * success and the reason on refusal. One test reads a good text and compares names and steps in
 * order. The refusals form a table, and one parameterised test looks in each message for the words
 * its row expects.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/ScreenWalk.h"
#include "support/CaseNames.h"

namespace {

TEST(ScreenWalkFile, ReadsEachScreenWithItsStepsInOrder) {
    std::vector<brindle_app::WalkScreen> screens;
    ASSERT_EQ(brindle_app::ReadScreenWalk(
                  R"({"screens": [{"name": "settings", "steps": ["menu", "press SettingButton"]},
                                  {"name": "start", "steps": []}]})",
                  screens),
              "");
    // Fatal, because the lines below index both screens.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, "settings");
    EXPECT_EQ(screens[0].steps, (std::vector<std::string>{"menu", "press SettingButton"}));
    EXPECT_EQ(screens[1].name, "start");
    EXPECT_TRUE(screens[1].steps.empty());
}

// Labelled reads the member called label, so "not JSON" becomes the case name not_JSON.
struct BadWalk {
    std::string label;
    std::string text;
    std::string says;
};

// gtest finds this printer through the type's namespace; without it a case would print as raw
// bytes.
void PrintTo(const BadWalk& c, std::ostream* os) {
    *os << c.label;
}

class ScreenWalkFileRefuses : public ::testing::TestWithParam<BadWalk> {};

TEST_P(ScreenWalkFileRefuses, SayingWhy) {
    std::vector<brindle_app::WalkScreen> screens;
    const std::string why = brindle_app::ReadScreenWalk(GetParam().text, screens);
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenWalkFileRefuses,
    ::testing::Values(BadWalk{"not JSON", "{", "not JSON"},
                      BadWalk{"no list", R"({"screen": []})", "no \"screens\" list"},
                      BadWalk{"screen without steps", R"({"screens": [{"name": "a"}]})",
                              "needs a \"name\" and a \"steps\" list"},
                      BadWalk{"a name that is a path",
                              R"({"screens": [{"name": "../up", "steps": []}]})",
                              "cannot name a picture file"},
                      BadWalk{"a step that is no text",
                              R"({"screens": [{"name": "a", "steps": [3]}]})", "must be texts"}),
    case_names::Labelled<BadWalk>);

}  // namespace
