/*
 * Checks a tree of laid-out boxes and lists those that leave their parent or the safe area,
 * overlap a sibling or hold too much text. CheckLayoutTree starts Walk, which visits the tree from
 * the top and carries along the nearest ancestor with an area. Text is judged without a font:
 * TextFits wraps it at the smallest allowed size, using the widths from EstimateTextWidth.
 * SafeArea works out the visible part of the canvas for one screen, in the same reference pixels
 * as the boxes.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// Sub-pixel slack: authored numbers are halves at worst.
constexpr float SLACK = 0.5f;

// Both sides must exceed SLACK, so a 100 x 0.5 strip counts as having no area.
bool HasArea(const Rect& r) {
    return r.width > SLACK && r.height > SLACK;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - SLACK && inner.y >= outer.y - SLACK &&
           inner.x + inner.width <= outer.x + outer.width + SLACK &&
           inner.y + inner.height <= outer.y + outer.height + SLACK;
}

bool Overlap(const Rect& a, const Rect& b) {
    // The sides of the shared rectangle, negative where the boxes lie apart. A box from x 0 to 100
    // and a wide one starting at 99.6 share 0.4, which still counts as touching.
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > SLACK && h > SLACK;
}

std::string Describe(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g) %gx%g", std::round(r.x * 10) / 10,
                  std::round(r.y * 10) / 10, std::round(r.width * 10) / 10,
                  std::round(r.height * 10) / 10);
    return buf;
}

void Walk(const LayoutBox& box, const LayoutBox* panel, const Rect* safeArea,
          std::vector<content::Problem>& out) {
    const bool area = HasArea(box.rect);
    auto report = [&](const std::string& message) {
        out.push_back({box.file, box.pointer, "'" + box.name + "' " + message});
    };
    if (area) {
        if (panel && !Inside(box.rect, panel->rect))
            report("at " + Describe(box.rect) + " leaves its parent '" + panel->name + "' at " +
                   Describe(panel->rect));
        if (safeArea && !Inside(box.rect, *safeArea))
            report("at " + Describe(box.rect) + " leaves the screen's safe area " +
                   Describe(*safeArea));
        // The message names the shrunken size with its fraction cut off: 24 * 0.6 = 14.4 is shown
        // as 14.
        if (!box.text.empty() && !TextFits(box.text, box.fontSize, box.rect.width, box.rect.height))
            report("cannot fit its text \"" + box.text + "\" at size " +
                   std::to_string(static_cast<int>(box.fontSize * TEXT_MIN_SHRINK)) + " in " +
                   Describe(box.rect));
    }
    // Setting n to 0 skips only the comparison of siblings; the children are still walked below.
    // Each pair is looked at once and reported at the later child.
    const std::size_t n = box.childrenMayOverlap ? 0 : box.children.size();
    for (std::size_t i = 0; i < n; ++i) {
        const LayoutBox& a = box.children[i];
        if (a.mayOverlap || !HasArea(a.rect)) continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            const LayoutBox& b = box.children[j];
            if (b.mayOverlap || !HasArea(b.rect) || !Overlap(a.rect, b.rect)) continue;
            out.push_back({b.file, b.pointer,
                           "'" + b.name + "' overlaps its sibling '" + a.name +
                               "' (set mayOverlap where that is meant)"});
        }
    }
    // A box without an area passes on the panel it was given, so its children are held to the
    // ancestor above it.
    for (const LayoutBox& child : box.children) Walk(child, area ? &box : panel, safeArea, out);
}

}  // namespace

const std::vector<ScreenSize>& LayoutScreenSizes() {
    static const std::vector<ScreenSize> sizes{{1280, 720},  {1920, 1080}, {960, 720},
                                               {1440, 1080}, {1680, 720},  {2520, 1080}};
    return sizes;
}

Rect SafeArea(Vec2 reference, ScreenSize screen, float insetPixels) {
    // A size of zero would make the divisions below meaningless, so the result is an empty
    // rectangle.
    if (reference.x <= 0 || reference.y <= 0 || screen.width <= 0 || screen.height <= 0)
        return {0, 0, 0, 0};
    // The tighter axis sets the scale: a 1920 x 1080 canvas on a 960 x 720 screen gets min(0.5,
    // 0.667) = 0.5, is drawn 960 x 540 and leaves bars of 90 pixels below and above.
    const float scale = std::min(screen.width / reference.x, screen.height / reference.y);
    // The canvas' corners on the screen, letterboxed in the middle.
    const float left = (screen.width - reference.x * scale) * 0.5f;
    const float bottom = (screen.height - reference.y * scale) * 0.5f;
    // Insets count from the screen's edge, so the bars use them up first. In that example an inset
    // of 30 gives x0 = 60 and x1 = 1860, while y stays at the full 0 to 1080.
    const float x0 = std::max(0.0f, (insetPixels - left) / scale);
    const float y0 = std::max(0.0f, (insetPixels - bottom) / scale);
    const float x1 = std::min(reference.x, (screen.width - insetPixels - left) / scale);
    const float y1 = std::min(reference.y, (screen.height - insetPixels - bottom) / scale);
    // Large insets can push x1 below x0 or y1 below y0; the size then stops at 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float EstimateTextWidth(const std::string& text, float fontSize) {
    float em = 0;
    // The bytes must be unsigned for the tests against 0x80 to work. A two-byte letter counts 0.9
    // for its first byte and nothing for the second; "Hi" at size 20 gives (0.75 + 0.35) * 20 =
    // 22.
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte is part of the glyph before
        if (c == ' ')
            em += 0.35f;
        else if (c >= 'A' && c <= 'Z')
            em += 0.75f;
        else if (c == 'm' || c == 'w' || c == 'M' || c == 'W' || c >= 0x80)
            em += 0.9f;
        else if (c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == ':' ||
                 c == '\'' || c == '!' || c == '|')
            em += 0.35f;
        else
            em += 0.64f;
    }
    return em * fontSize;
}

bool TextFits(const std::string& text, float fontSize, float boxWidth, float boxHeight) {
    const float px = fontSize * TEXT_MIN_SHRINK;
    auto width = [px](const std::string& s) { return EstimateTextWidth(s, px); };
    const std::vector<std::string> lines = WrapWords(text, boxWidth, width);
    // Lines are measured again after wrapping, so one that is still wider than the box fails the
    // text.
    for (const std::string& line : lines)
        if (width(line) > boxWidth + SLACK) return false;
    // Three lines at font size 20 need 3 * 12 * 1.2 = 43.2, which still passes in a box 43 high
    // thanks to SLACK.
    return static_cast<float>(lines.size()) * px * TEXT_LINE_HEIGHT <= boxHeight + SLACK;
}

std::vector<content::Problem> CheckLayoutTree(const LayoutBox& root, const Rect* safeArea) {
    std::vector<content::Problem> out;
    // The root has no panel above it, so only the safe area, when given, bounds its position.
    Walk(root, nullptr, safeArea, out);
    return out;
}

}  // namespace engine
