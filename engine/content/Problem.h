#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::content {

// One thing wrong with the authored content: the file (relative to the content root), the JSON
// pointer of the offending value (RFC 6901; "" is the whole document) and what was expected.
struct Problem {
    std::string file;
    std::string pointer;
    std::string message;

    // "<file>: <pointer>: <message>", the line `brindle data check` prints.
    std::string ToString() const;
    bool operator==(const Problem&) const = default;
};

// The pointer of a member or an element below `base`, escaping '~' and '/' as RFC 6901 asks.
std::string PointerAppend(const std::string& base, std::string_view key);
std::string PointerAppend(const std::string& base, std::size_t index);

}  // namespace engine::content
