#include "engine/content/Problem.h"

namespace engine::content {

std::string Problem::ToString() const {
    return file + ": " + pointer + ": " + message;
}

std::string PointerAppend(const std::string& base, std::string_view key) {
    std::string out = base;
    out.reserve(base.size() + key.size() + 1);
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
    return out;
}

std::string PointerAppend(const std::string& base, std::size_t index) {
    return base + '/' + std::to_string(index);
}

}  // namespace engine::content
