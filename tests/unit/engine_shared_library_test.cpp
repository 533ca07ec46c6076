/*
 * Checks that OpenLibrary fills a table of function pointers from the system maths library and
 * returns false when the library or one name is missing, and that LoadOnce keeps one table and
 * hands it out again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/SharedLibrary.h"

namespace shared_library_test {

using engine::LibrarySymbol;
using engine::OpenLibrary;

struct MathTable {
    bool loaded = false;
    double (*cos)(double) = nullptr;
    double (*hypot)(double, double) = nullptr;

    // Each entry ties a name to the member itself, so OpenLibrary fills this very object and the
    // array must not outlive it.
    auto Symbols() { return std::to_array<LibrarySymbol>({{"cos", cos}, {"hypot", hypot}}); }
};

TEST(SharedLibrary, ResolvesEveryNameOfTheTableToTheLibrarysFunctions) {
    MathTable m;
    ASSERT_TRUE(OpenLibrary("libm.so.6", m.Symbols()));
    ASSERT_NE(m.cos, nullptr);
    ASSERT_NE(m.hypot, nullptr);
    EXPECT_EQ(m.cos(0.5), std::cos(0.5));
    EXPECT_EQ(m.hypot(3.0, 4.0), 5.0);

    const MathTable& once = engine::LoadOnce<MathTable>("libm.so.6");
    ASSERT_TRUE(once.loaded);
    EXPECT_EQ(once.hypot(6.0, 8.0), 10.0);
    EXPECT_EQ(&engine::LoadOnce<MathTable>("libm.so.6"), &once);
}

// The loaders then answer every call the way the library reports a failure, rather than call
// through a pointer that was never filled.
TEST(SharedLibrary, SaysSoWhenTheLibraryOrOneOfItsNamesIsMissing) {
    MathTable m;
    EXPECT_FALSE(OpenLibrary("libbrindle-not-installed.so.1", m.Symbols()));
    EXPECT_EQ(m.cos, nullptr);
    EXPECT_EQ(m.hypot, nullptr);
    const auto partly =
        std::to_array<LibrarySymbol>({{"cos", m.cos}, {"brindle_no_such_function", m.hypot}});
    EXPECT_FALSE(OpenLibrary("libm.so.6", partly));
    EXPECT_EQ(m.hypot, nullptr);

    // A type of its own asks LoadOnce for a separate table, apart from the MathTable one that the
    // test above loads.
    struct Missing : MathTable {};
    EXPECT_FALSE(engine::LoadOnce<Missing>("libbrindle-not-installed.so.1").loaded);
}

}  // namespace shared_library_test
