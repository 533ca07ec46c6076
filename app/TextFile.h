#pragma once

#include <string>

namespace brindle_app {

// The whole file at `path`; false with the system's reason in `error` when it cannot be read.
bool ReadText(const std::string& path, std::string& text, std::string& error);
// Writes `text` as the whole file; false with the system's reason when any of it did not reach
// the file (the close is checked: a full disk shows only when the buffer is flushed).
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace brindle_app
