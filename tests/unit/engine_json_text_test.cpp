/*
 * Holds the engine's JSON reading to nlohmann's parser as the reference. ReadPlainJson is a quick
 * reader that handles a plain subset and returns false for the rest, IsPlainJson gives the same
 * verdict without building values, and ParseJsonText must match nlohmann on every text tried, in
 * value or in error message. ExpectAsNlohmann makes that comparison by running both parsers
 * through Run and comparing the results with Same. It is fed hand-picked texts and random
 * mutations, while the shipped data files are compared through the quick reader directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/JsonText.h"

namespace json_text_test {

using engine::content::IsPlainJson;
using engine::content::Json;
using engine::content::ParseJsonText;
using engine::content::ReadPlainJson;

// Equal with the same types throughout: nlohmann's == calls 5 (unsigned) and 5 (signed) equal, and
// ignores the order of duplicate keys' values only by accident.
::testing::AssertionResult Same(const Json& a, const Json& b, const std::string& at = "") {
    // Comes first because signed, unsigned and floating numbers are separate types here, and the
    // branches below look only at a's type.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump()
                                             << " against " << b.type_name() << " " << b.dump();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        auto i = a.begin();
        auto j = b.begin();
        // Both iterators move in step, which is sound because the sizes are equal. The path grows
        // with each level, so a difference deep inside is reported as, say, /data/Waves/2.
        for (; i != a.end(); ++i, ++j) {
            if (i.key() != j.key())
                return ::testing::AssertionFailure() << at << ": key " << i.key() << " " << j.key();
            if (auto r = Same(*i, *j, at + "/" + i.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": sizes differ";
        for (std::size_t k = 0; k < a.size(); ++k)
            if (auto r = Same(a[k], b[k], at + "/" + std::to_string(k)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        // Compares the bits, not the values: 0.0 and -0.0 are equal under == but differ here, and
        // a result off by the last digit is caught too.
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
        return ::testing::AssertionSuccess();
    }
    // What is left are strings, booleans, null and integers, whose types are already known to
    // match.
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " " << b.dump();
    return ::testing::AssertionSuccess();
}

// What nlohmann's parser makes of the text, or its message.
struct Outcome {
    bool ok = false;
    // Filled only when ok is true; otherwise error holds the message.
    Json value;
    std::string error;
};

template <class Parse>
Outcome Run(Parse parse, const std::string& text) {
    Outcome o;
    // Catches only nlohmann's own exceptions. Anything else a parser throws leaves this function
    // and fails the test.
    try {
        o.value = parse(text);
        o.ok = true;
    } catch (const Json::exception& e) {
        o.error = e.what();
    }
    return o;
}

void ExpectAsNlohmann(const std::string& text) {
    const Outcome want = Run([](const std::string& t) { return Json::parse(t); }, text);
    const Outcome got = Run([](const std::string& t) { return ParseJsonText(t); }, text);
    // ASSERT leaves only this function, so a caller's loop goes on to its next text. Past this
    // line both parsers agree on success, and just one of value and message needs comparing.
    ASSERT_EQ(got.ok, want.ok) << text << "\n" << want.error << got.error;
    if (want.ok) {
        EXPECT_TRUE(Same(got.value, want.value)) << text;
    } else {
        EXPECT_EQ(got.error, want.error) << text;
    }
}

TEST(JsonText, ReadsPlainContentAsNlohmannDoes) {
    // The numbers sit on the edges of their types: 18446744073709551615 is the largest unsigned
    // 64-bit value, -9223372036854775808 the smallest signed one, and 9223372036854775808 is one
    // more than the largest signed one. In the object with "b" twice, the later value [3] wins.
    const std::vector<std::string> plain = {
        R"({"type": "Monster", "id": "m", "data": {"Speed": 2.5, "MaxHealth": 30}})",
        R"([1, -1, 0, -0, 18446744073709551615, -9223372036854775808, 9223372036854775808])",
        R"([0.1, 1e5, 1E-3, -2.5e+10, 123456789.123456789, 5e-324, 1.7976931348623157e308])",
        R"({"b": 1, "a": 2, "b": [3]})",
        R"({"s": "tab\t quote\" slash\/ back\\ nl\n cr\r bf\b\f", "": "", "x": "\u0041"})",
        " \r\n\t{ \"nested\" : [ { } , [ ] , [[[]]] , true , false , null ] } \n",
        R"("just a string")",
        "42",
    };
    for (const std::string& text : plain) {
        ExpectAsNlohmann(text);
        Json scratch;
        // Asks only that the two agree. Whether the quick reader takes the text is required just
        // for the three texts named after the loop.
        EXPECT_EQ(IsPlainJson(text), ReadPlainJson(text, scratch)) << text;
    }
    // The usual text takes the quick road.
    Json out;
    EXPECT_TRUE(ReadPlainJson(plain[0], out));
    EXPECT_TRUE(ReadPlainJson(plain[1], out));
    EXPECT_TRUE(ReadPlainJson(plain[3], out));
}

// Every shipped file is read the quick way, to the same value.
TEST(JsonText, ReadsEveryShippedFileTheQuickWay) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(BRINDLE_DATA_DIR)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // Binary mode keeps the bytes as they are on disk, without line end conversion.
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Json quick;
        ASSERT_TRUE(ReadPlainJson(text.str(), quick)) << e.path();
        EXPECT_TRUE(IsPlainJson(text.str())) << e.path();
        EXPECT_TRUE(Same(quick, Json::parse(text.str()))) << e.path();
        ++files;
    }
    // Guards against a wrong or empty data directory, with which the loop would pass without
    // checking a file.
    EXPECT_GT(files, 100);
}

TEST(JsonText, LeavesEverythingElseToNlohmannWithItsMessages) {
    // Being left to nlohmann does not mean being invalid. 18446744073709551616 is one past the
    // unsigned range and becomes a floating number, and the UTF-8 "café" is good JSON as well. The
    // text with the NUL gives its length explicitly, since the literal would otherwise end before
    // it.
    const std::vector<std::string> other = {
        "",
        "   ",
        "{",
        R"({"a": 1,})",
        "[1 2]",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[1e]",
        "[+1]",
        "[18446744073709551616]",
        "[-9223372036854775809]",
        "[1e400]",
        "[1e-400]",
        "tru",
        "truex",
        "nul",
        "[NaN]",
        "{\"a\" 1}",
        "{1: 2}",
        "\"unterminated",
        "\"bad \\x escape\"",
        "\"ctrl \x01 char\"",
        "\"caf\xc3\xa9\"",
        "\"\xff\"",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "{} {}",
        "[1] x",
        std::string("[1]\0", 4),
        std::string(300, '[') + std::string(300, ']'),
    };
    for (const std::string& text : other) ExpectAsNlohmann(text);
    Json out;
    for (const std::string& text : other) {
        EXPECT_FALSE(ReadPlainJson(text, out)) << text;
        EXPECT_FALSE(IsPlainJson(text)) << text;
    }
}

TEST(JsonText, MutatedTextsReadAsNlohmannReadsThem) {
    const std::string seedText =
        R"({"type": "Level", "id": "l1", "data": {"Waves": [1, 2, -3], "Speed": 1.25e1,
            "Name": "first\tlevel", "Boss": null, "Flying": false, "Spawn": [0.5, -0.25, 0]}})";
    // Mostly characters that mean something in JSON, so that an edit tends to hit the grammar and
    // not just change a letter within a name.
    const std::string alphabet = "{}[]\",:0123456789.-+eE/\\ tnfrux#";
    // A fixed seed gives the same 3000 texts in each run, so a failure can be repeated.
    std::uint64_t seed = 987654321;
    auto next = [&seed] {
        // A linear congruential generator that relies on unsigned arithmetic wrapping at 64 bits.
        // Its low bits repeat after short periods, so the result is taken from the upper 31.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(seed >> 33);
    };
    for (int round = 0; round < 3000; ++round) {
        // Each round starts again from the seed text, so a text is at most three edits away from
        // valid JSON and often still parses.
        std::string text = seedText;
        for (int edits = 1 + next() % 3; edits > 0; --edits) {
            const std::size_t at = next() % text.size();
            switch (next() % 3) {
                case 0:
                    text[at] = alphabet[next() % alphabet.size()];
                    break;
                case 1:
                    // erase stops at the end of the string, so a count reaching past it does no
                    // harm.
                    text.erase(at, 1 + next() % 4);
                    break;
                default:
                    text.insert(at, 1, alphabet[next() % alphabet.size()]);
                    break;
            }
            // The next edit takes a remainder by text.size(), which must not be zero. Three edits
            // remove at most 12 characters, so this matters only for a much shorter seed text.
            if (text.empty()) text = "[";
        }
        ExpectAsNlohmann(text);
        // The check without values passes exactly the texts the quick reader reads, all of which
        // nlohmann's parser accepts.
        Json scratch;
        const bool plain = IsPlainJson(text);
        EXPECT_EQ(plain, ReadPlainJson(text, scratch)) << text;
        if (plain) {
            // Holds in one direction only: nlohmann also accepts texts that the quick reader
            // leaves alone.
            EXPECT_TRUE(Json::accept(text)) << text;
        }
    }
}

}  // namespace json_text_test
