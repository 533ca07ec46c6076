#pragma once

#include <string_view>

#include "engine/content/ValueReader.h"

namespace engine::content {

// Parses a JSON text into the same value nlohmann's parser makes (objects, key order, duplicate
// keys, and integers as unsigned when not negative), by a quicker reader for the plain text content
// is made of: ASCII strings with the short escapes, numbers, literals, nesting to a modest depth.
// Anything else (a \u escape, a byte above 0x7f, a number out of range, a mistake) is left to
// nlohmann's parser, which also words the errors. Throws what Json::parse throws.
Json ParseJsonText(std::string_view text);

// The quick reader alone: false when the text is not of that plain kind (`out` is then
// unspecified).
bool ReadPlainJson(std::string_view text, Json& out);

// Whether the text is plain JSON of that kind, checked without building a value: true only when
// Json::accept would say so too; false may still be JSON nlohmann's parser accepts.
bool IsPlainJson(std::string_view text);

}  // namespace engine::content
