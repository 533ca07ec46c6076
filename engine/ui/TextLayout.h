#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Breaks `text` into lines no wider than `maxWidth` as `width` measures them: at spaces, and at
// every line break in the text. A word wider than the line stands alone on its own line.
std::vector<std::string> WrapWords(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width);

// A piece of a text with colour markup: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" up to
// "</color>" tints what it holds. Tags are not part of any span; a tag that does not read as one
// stays in the text as typed.
struct MarkupSpan {
    std::string text;
    bool tinted = false;
    Color color;
};
std::vector<MarkupSpan> ParseColorMarkup(const std::string& text);

}  // namespace engine
