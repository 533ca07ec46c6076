#pragma once

#include <string>

namespace brindle_app {

// The whole file at `path`; false with the system's reason in `error` when it cannot be read.
bool ReadText(const std::string& path, std::string& text, std::string& error);

}  // namespace brindle_app
