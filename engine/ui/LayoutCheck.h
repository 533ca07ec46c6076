#pragma once

#include <string>
#include <vector>

#include "engine/content/Problem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// One widget as the layout check sees it: where it is authored, where it lands (reference pixels
// of the canvas) and what it shows.
struct LayoutBox {
    std::string file;
    std::string pointer;  // of its RectTransform
    std::string name;
    Rect rect;
    bool mayOverlap = false;  // authored: drawn over its siblings on purpose (or one at a time)
    bool childrenMayOverlap = false;  // the same for each of its children
    std::string text;                 // empty: shows no text
    float fontSize = 0;
    std::vector<LayoutBox> children;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The window sizes every screen is laid out for: 16:9, 4:3 and 21:9, small and large.
const std::vector<ScreenSize>& LayoutScreenSizes();

// The part of the canvas a screen shows, in reference pixels. The canvas keeps its aspect and is
// letterboxed, so this is the whole canvas unless the screen's insets eat into it.
Rect SafeArea(Vec2 reference, ScreenSize screen, float insetPixels = 0);

// A text is drawn wrapped and may shrink to this fraction of its size before it overflows.
inline constexpr float TEXT_MIN_SHRINK = 0.6f;
// Line height and a generous width per glyph, as fractions of the font size; the estimate stays
// on the wide side of the window's sans font so that what passes here fits there.
inline constexpr float TEXT_LINE_HEIGHT = 1.2f;
float EstimateTextWidth(const std::string& text, float fontSize);
// True when the text, wrapped at its smallest allowed size, fits the box.
bool TextFits(const std::string& text, float fontSize, float boxWidth, float boxHeight);

// Checks one widget tree: each widget inside its parent (the nearest ancestor with an area) and
// inside `safeArea` when given, siblings apart unless one may overlap, every text fitting.
// Widgets without an area are holders for what the code places and are not checked themselves.
std::vector<content::Problem> CheckLayoutTree(const LayoutBox& root, const Rect* safeArea);

}  // namespace engine
