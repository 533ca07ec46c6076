#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Breaks `text` into lines no wider than `maxWidth` as `width` measures them: at spaces, and at
// every line break in the text. A word wider than the line stands alone on its own line.
std::vector<std::string> WrapWords(const std::string& text, float maxWidth,
                                   const std::function<float(const std::string&)>& width);

}  // namespace engine
