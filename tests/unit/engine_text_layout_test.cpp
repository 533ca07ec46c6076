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
