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

// A JSON pointer that is spelt out only when asked. Readers pass one down for every value they
// read, and only a problem or a stored reference needs its text. It refers to its parent and key
// without owning them, so it lives on the stack below the values it names.
class Pointer {
public:
    Pointer(const std::string& text) : text_(text) {}
    Pointer(const char* text) : text_(text) {}
    Pointer(const Pointer& parent, std::string_view key)
        : parent_(&parent), text_(key), kind_(Kind::Key) {}
    Pointer(const Pointer& parent, std::size_t index)
        : parent_(&parent), index_(index), kind_(Kind::Index) {}

    std::string str() const;

private:
    enum class Kind : unsigned char { Text, Key, Index };
    void AppendTo(std::string& out) const;

    const Pointer* parent_ = nullptr;
    std::string_view text_;  // the whole pointer (Text) or the unescaped member name (Key)
    std::size_t index_ = 0;
    Kind kind_ = Kind::Text;
};

}  // namespace engine::content
