/*
 * Checks two parts of the content reader. Pointer links chained step by step must spell the same
 * JSON pointer text as PointerAppend spells on plain strings. A record whose schema has more than
 * 64 fields must still know which were given, which take a default and which required ones are
 * missing. For that, a macro list generates the members and their schema, and each case parses a
 * small document, applies the schema, then compares the collected problems and three written
 * members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "support/CaseNames.h"

namespace content_pointer_test {

using namespace engine::content;

// A pointer chain spells the text that appending each step to a string spells, escapes included.
TEST(ContentPointer, ChainSpellsWhatAppendingSpells) {
    const std::string root = "/data";
    const Pointer base(root);
    const Pointer key(base, "a/b~c");
    const Pointer index(key, std::size_t{12});
    const Pointer leaf(index, "x");
    EXPECT_EQ(base.str(), "/data");
    EXPECT_EQ(key.str(), PointerAppend(root, "a/b~c"));
    EXPECT_EQ(index.str(), PointerAppend(PointerAppend(root, "a/b~c"), 12));
    // In a key, "/" is written "~1" and "~" is written "~0", so "a/b~c" stays one step of the
    // path.
    EXPECT_EQ(leaf.str(), "/data/a~1b~0c/12/x");

    const Pointer document("");
    EXPECT_EQ(document.str(), "");
    EXPECT_EQ(Pointer(document, std::size_t{0}).str(), "/0");
    // An empty key still adds its slash: "" becomes "/", and the step "~" then makes it "//~0".
    EXPECT_EQ(Pointer(Pointer(document, ""), "~").str(), "//~0");
}

// A record with more fields than a 64-bit mask holds: fields past the 64th are still known to be
// given or missing.
// clang-format off
#define WIDE_FIELDS(X) \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) \
    X(32) X(33) X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) \
    X(47) X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) \
    X(62) X(63) X(64) X(65) X(66) X(67)
// clang-format on

struct Wide {
#define WIDE_MEMBER(n) int f##n = -1;
    WIDE_FIELDS(WIDE_MEMBER)
#undef WIDE_MEMBER
    static void Describe(Schema<Wide>& s) {
        // One required field inside the mask (the first) and one past it (the last).
        s.Field("need3", &Wide::f3).Required();
// The default n differs from the member's initial -1, so f65 reading 65 shows that the default was
// applied to a field not given.
#define WIDE_FIELD(n) s.Field("f" #n, &Wide::f##n).Default(n);
        WIDE_FIELDS(WIDE_FIELD)
#undef WIDE_FIELD
        s.Field("need66", &Wide::f66).Required();
    }
};

struct WideCase {
    std::string name;
    std::string json;
    std::vector<std::string> problems;  // "pointer: message"
    int f5, f65, f67;
};

void PrintTo(const WideCase& c, std::ostream* os) {
    *os << c.name;
}

class WideRecord : public testing::TestWithParam<WideCase> {};

TEST_P(WideRecord, GivenAndMissingFieldsBothSidesOfTheMask) {
    const WideCase& c = GetParam();
    std::vector<Problem> problems;
    ReadContext ctx;
    ctx.problems = &problems;
    ctx.file = "w.json";
    Wide w;
    SchemaOf<Wide>().Apply(Json::parse(c.json), w, ctx, "/data");
    std::vector<std::string> got;
    // Joins pointer and message into one string, so a case checks place, wording and order in a
    // single comparison.
    for (const Problem& p : problems) got.push_back(p.pointer + ": " + p.message);
    EXPECT_EQ(got, c.problems);
    EXPECT_EQ(w.f5, c.f5);
    EXPECT_EQ(w.f65, c.f65);
    EXPECT_EQ(w.f67, c.f67);
}

INSTANTIATE_TEST_SUITE_P(
    ContentPointer, WideRecord,
    testing::Values(
        WideCase{"both required given", R"({"need3": 1, "need66": 2, "f65": 9})", {}, 5, 9, 67},
        WideCase{"required past the mask missing",
                 R"({"need3": 1, "f67": 7, "f5": 50})",
                 {"/data: missing required field 'need66'"},
                 50,
                 65,
                 7},
        WideCase{"both missing, a bad value past the mask",
                 R"({"f66": "x"})",
                 {"/data/f66: expected an integer", "/data: missing required field 'need3'",
                  "/data: missing required field 'need66'"},
                 5,
                 65,
                 67}),
    [](const testing::TestParamInfo<WideCase>& info) {
        return case_names::Identifier(info.param.name);
    });

}  // namespace content_pointer_test
