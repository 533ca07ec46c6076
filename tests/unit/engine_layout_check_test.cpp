/*
 * Checks the layout rules on small hand-built trees of boxes, without loading any content. Box
 * builds a node whose pointer is made from its name, CheckLayoutTree walks the tree and returns
 * the problems, and Pointers reduces these to the places they were reported at. With a safe area
 * the boxes are also checked against the screen; with nullptr only the rules between boxes and for
 * texts apply. SafeArea, which gives that screen rectangle in reference pixels, is tested by
 * itself.
 */
#include <gtest/gtest.h>

#include "engine/ui/LayoutCheck.h"

namespace engine {
namespace {

LayoutBox Box(std::string name, Rect rect, std::vector<LayoutBox> children = {}) {
    LayoutBox b;
    b.file = "templates/t.json";
    // Built before name is moved from on the next line. The pointer is flat: a box "Hanging"
    // inside "Panel" gets /Hanging and not a nested path.
    b.pointer = "/" + name;
    b.name = std::move(name);
    b.rect = rect;
    b.children = std::move(children);
    return b;
}

// Keeps the order of the problems, so the tests also fix the order in which they are reported.
std::vector<std::string> Pointers(const std::vector<content::Problem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.pointer);
    return out;
}

TEST(LayoutCheck, ChildInsideItsPanelPassesAndOneHangingOutIsReportedAtItsPointer) {
    const Rect screen{0, 0, 1920, 1080};
    // A row of cards whose container was shifted left by -375, as the level-up panel was.
    LayoutBox panel =
        Box("Panel", {560, 260, 800, 560},
            {Box("Inside", {585, 300, 750, 420}), Box("Hanging", {195, 310, 100, 50})});
    // Panel spans 560 to 1360 across. Inside runs from 585 to 1335 and fits, while Hanging ends at
    // 295, left of the panel's edge.
    const auto problems = CheckLayoutTree(Box("Root", screen, {panel}), &screen);
    EXPECT_EQ(Pointers(problems), std::vector<std::string>{"/Hanging"});
    EXPECT_NE(problems[0].message.find("leaves its parent 'Panel'"), std::string::npos);
}

TEST(LayoutCheck, WidgetOffTheScreenIsReportedOnlyAgainstASafeArea) {
    const Rect screen{0, 0, 1920, 1080};
    // Inside its (zero-area) holder's nearest panel, the root, but left of the screen.
    LayoutBox root = Box("Root", {-100, 0, 2120, 1080}, {Box("Level", {-20, 880, 60, 40})});
    EXPECT_EQ(Pointers(CheckLayoutTree(root, &screen)),
              (std::vector<std::string>{"/Root", "/Level"}));
    EXPECT_TRUE(CheckLayoutTree(root, nullptr).empty());
}

TEST(LayoutCheck, OverlappingSiblingsAreReportedUnlessOneMayOverlap) {
    LayoutBox bar = Box("Bar", {40, 880, 420, 22});
    LayoutBox strip = Box("Strip", {20, 740, 600, 170});
    LayoutBox apart = Box("Apart", {700, 740, 100, 100});
    // Bar covers 40 to 460 by 880 to 902 and Strip 20 to 620 by 740 to 910, so they overlap. The
    // pair gives one problem, at the later sibling.
    EXPECT_EQ(
        Pointers(CheckLayoutTree(Box("Root", {0, 0, 1920, 1080}, {bar, strip, apart}), nullptr)),
        std::vector<std::string>{"/Strip"});
    // Either opt-out: the widget itself, or its parent for all its children.
    LayoutBox stacked = Box("Root", {0, 0, 1920, 1080}, {bar, strip, apart});
    stacked.childrenMayOverlap = true;
    EXPECT_TRUE(CheckLayoutTree(stacked, nullptr).empty());
    // One of the two opting out is enough. The trees hold copies of the boxes, so the root has to
    // be built again for the change to show.
    strip.mayOverlap = true;
    EXPECT_TRUE(
        CheckLayoutTree(Box("Root", {0, 0, 1920, 1080}, {bar, strip, apart}), nullptr).empty());
    // Touching edges are no overlap.
    EXPECT_TRUE(CheckLayoutTree(Box("Root", {0, 0, 1920, 1080},
                                    {Box("A", {0, 0, 100, 50}), Box("B", {100, 0, 100, 50})}),
                                nullptr)
                    .empty());
}

TEST(LayoutCheck, TextMustFitItsBoxAtItsSmallestSize) {
    struct Case {
        const char* text;
        float fontSize, width, height;
        bool fits;
    };
    // "Lv 12" has font size 24 in a box only 22 high and still fits, because a text may shrink
    // before it counts as too large.
    const Case cases[] = {
        {"Next", 32, 176, 80, true},
        {"Next", 32, 30, 80, false},                         // one word wider than the box
        {"Choose one of three skills", 40, 300, 30, false},  // wraps to more lines than fit
        {"Choose one of three skills", 40, 300, 120, true},
        {"Lv 12", 24, 60, 22, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFits(c.text, c.fontSize, c.width, c.height), c.fits);
        LayoutBox label = Box("Label", {0, 0, c.width, c.height});
        label.text = c.text;
        label.fontSize = c.fontSize;
        // The tree check must come to the same verdict as TextFits when the text belongs to a box.
        EXPECT_EQ(CheckLayoutTree(label, nullptr).empty(), c.fits);
    }
}

TEST(LayoutCheck, SafeAreaIsTheLetterboxedCanvasAndInsetsEatIntoIt) {
    for (const ScreenSize& s : LayoutScreenSizes()) {
        // Without an inset the whole reference canvas stays usable at each listed screen size,
        // whatever its shape.
        const Rect r = SafeArea({1920, 1080}, s);
        EXPECT_FLOAT_EQ(r.width, 1920) << s.width << "x" << s.height;
        EXPECT_FLOAT_EQ(r.height, 1080) << s.width << "x" << s.height;
    }
    // A 16:9 screen of 1280 with 64 pixels taken at each edge: 96 reference pixels per side.
    const Rect inset = SafeArea({1920, 1080}, {1280, 720}, 64);
    // One screen pixel is 1920 / 1280 = 1.5 reference pixels, and 64 x 1.5 = 96. Both sides
    // together take 192, which leaves a width of 1728.
    EXPECT_FLOAT_EQ(inset.x, 96);
    EXPECT_FLOAT_EQ(inset.width, 1920 - 192);
}

}  // namespace
}  // namespace engine
