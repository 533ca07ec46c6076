// Every parameterised case of this binary is named by its suite and printed by a printer of its
// own: a numbered case says nothing in ctest's list, and a case printed as bytes changes its text
// from build to build when the bytes hold pointers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

class ParameterisedCasesAreNamed : public ::testing::Test {
public:
    void TestBody() override {
        const ::testing::UnitTest* unit = ::testing::UnitTest::GetInstance();
        int checked = 0;
        for (int s = 0; s < unit->total_test_suite_count(); ++s) {
            const ::testing::TestSuite* suite = unit->GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const ::testing::TestInfo* info = suite->GetTestInfo(t);
                if (!info->value_param()) continue;
                ++checked;
                const std::string full = std::string(suite->name()) + "." + info->name();
                const std::string name = info->name();
                const std::string own = name.substr(name.rfind('/') + 1);
                EXPECT_FALSE(std::all_of(own.begin(), own.end(),
                                         [](unsigned char c) { return std::isdigit(c); }))
                    << full << " is numbered, not named";
                EXPECT_EQ(std::string(info->value_param()).find("-byte object"), std::string::npos)
                    << full << " prints as bytes: " << info->value_param();
            }
        }
        ::testing::Test::RecordProperty("parameterised_cases", checked);
    }
};

// One per binary, under the binary's own suite name: ctest names must not repeat across binaries.
const bool registered = [] {
    ::testing::RegisterTest(
        BRINDLE_TEST_LABEL "CaseNames", "EveryParameterisedCaseIsNamedAndPrinted", nullptr, nullptr,
        __FILE__, __LINE__, []() -> ::testing::Test* { return new ParameterisedCasesAreNamed; });
    return true;
}();

}  // namespace
