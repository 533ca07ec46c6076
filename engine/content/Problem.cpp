/*
 * Spells out problems and JSON pointers, either at once with PointerAppend or late, by walking a
 * chain of Pointer links.
 */
#include "engine/content/Problem.h"

namespace engine::content {

std::string Problem::ToString() const {
    return file + ": " + pointer + ": " + message;
}

namespace {

// Escapes in one pass, so the '~' it writes is not escaped again: "a/b~c" becomes "/a~1b~0c".
void AppendKey(std::string& out, std::string_view key) {
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
}

}  // namespace

std::string PointerAppend(const std::string& base, std::string_view key) {
    std::string out = base;
    out.reserve(base.size() + key.size() + 1);
    AppendKey(out, key);
    return out;
}

std::string PointerAppend(const std::string& base, std::size_t index) {
    return base + '/' + std::to_string(index);
}

void Pointer::AppendTo(std::string& out) const {
    // Parents write first, so the text runs from the root down: "/objects", index 2 and key "name"
    // give "/objects/2/name". A Text link is already a pointer and goes in unescaped.
    if (parent_) parent_->AppendTo(out);
    switch (kind_) {
        case Kind::Text:
            out += text_;
            break;
        case Kind::Key:
            AppendKey(out, text_);
            break;
        case Kind::Index:
            out += '/';
            out += std::to_string(index_);
            break;
    }
}

std::string Pointer::str() const {
    std::string out;
    AppendTo(out);
    return out;
}

}  // namespace engine::content
