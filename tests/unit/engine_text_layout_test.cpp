#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace {

// One unit per character, like a monospaced font.
float Chars(const std::string& s) {
    return static_cast<float>(s.size());
}

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"A quick little raider", 40, {"A quick little raider"}},
        {"A quick little raider", 10, {"A quick", "little", "raider"}},
        {"A quick little raider", 14, {"A quick little", "raider"}},
        // A word wider than the line is kept whole on a line of its own.
        {"an extraordinarily long word", 8, {"an", "extraordinarily", "long", "word"}},
        // Line breaks in the text always break; runs of spaces collapse.
        {"first\nsecond  line", 40, {"first", "second line"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::WrapWords(c.text, c.width, Chars), c.lines) << c.text << " / " << c.width;
}

}  // namespace

namespace {

TEST(TextLayoutTest, ColourMarkupSplitsTheTextIntoTintedSpans) {
    using engine::Color;
    struct Span {
        std::string text;
        bool tinted;
    };
    struct Case {
        std::string text;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"Attack <color=#FA6F34>10%</color>", {{"Attack ", false}, {"10%", true}}},
        {"<color=#FA6F3480>a</color>b", {{"a", true}, {"b", false}}},
        // What does not read as a tag stays as typed.
        {"a <color=#XYZ>b</color>", {{"a <color=#XYZ>b</color>", false}}},
        {"plain", {{"plain", false}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto spans = engine::ParseColorMarkup(c.text);
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].text);
            EXPECT_EQ(spans[i].tinted, c.spans[i].tinted);
        }
    }
    const auto tinted = engine::ParseColorMarkup("<color=#FA6F3480>x</color>");
    ASSERT_EQ(tinted.size(), 1u);
    EXPECT_FLOAT_EQ(tinted[0].color.r, 250 / 255.0f);
    EXPECT_FLOAT_EQ(tinted[0].color.g, 111 / 255.0f);
    EXPECT_FLOAT_EQ(tinted[0].color.b, 52 / 255.0f);
    EXPECT_FLOAT_EQ(tinted[0].color.a, 128 / 255.0f);
}

}  // namespace
