#include "engine/content/JsonText.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace engine::content {

namespace {

// Deep enough for any authored file; deeper ones go to nlohmann's parser, which does not recurse.
constexpr int MAX_DEPTH = 200;

class PlainReader {
public:
    explicit PlainReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool Value(Json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            default:
                return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        if (depth > MAX_DEPTH) return false;
        ++at_;
        out = Json::object();
        auto& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        std::string key;
        for (;;) {
            if (at_ == end_ || *at_ != '"' || !String(key)) return false;
            SkipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            SkipSpace();
            // A repeated key keeps its place and takes the later value, as nlohmann's does.
            Json& slot = members[key];
            if (!Value(slot, depth)) return false;
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            SkipSpace();
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > MAX_DEPTH) return false;
        ++at_;
        out = Json::array();
        auto& items = *out.get_ptr<Json::array_t*>();
        SkipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            items.emplace_back();
            if (!Value(items.back(), depth)) return false;
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            SkipSpace();
        }
    }

    bool String(std::string& out) {
        ++at_;
        out.clear();
        const char* run = at_;
        for (;;) {
            if (at_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20 || c > 0x7f) return false;
            if (c != '\\') {
                ++at_;
                continue;
            }
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
                case '"':
                case '\\':
                case '/':
                    out += *at_;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                default:
                    return false;
            }
            run = ++at_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // JSON's number grammar exactly; the value converted as nlohmann's lexer does, the fraction
    // and exponent correctly rounded either way.
    bool Number(Json& out) {
        const char* start = at_;
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        bool integer = true;
        if (at_ != end_ && *at_ == '.') {
            integer = false;
            ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        if (integer && negative) {
            std::int64_t v = 0;
            const auto r = std::from_chars(start, at_, v);
            if (r.ec != std::errc() || r.ptr != at_) return false;
            out = static_cast<Json::number_integer_t>(v);
            return true;
        }
        if (integer) {
            std::uint64_t v = 0;
            const auto r = std::from_chars(start, at_, v);
            if (r.ec != std::errc() || r.ptr != at_) return false;
            out = static_cast<Json::number_unsigned_t>(v);
            return true;
        }
        double v = 0;
        const auto r = std::from_chars(start, at_, v);
        if (r.ec != std::errc() || r.ptr != at_) return false;
        out = static_cast<Json::number_float_t>(v);
        return true;
    }

    const char* at_;
    const char* end_;
};

// The quick reader's grammar and limits without its values: a text passes when PlainReader would
// read it.
class PlainShape {
public:
    explicit PlainShape(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    bool Document() {
        SkipSpace();
        if (!Value(0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool Value(int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return Container('}', true, depth + 1);
            case '[':
                return Container(']', false, depth + 1);
            case '"':
                return String();
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                return Number();
        }
    }

    bool Container(char close, bool object, int depth) {
        if (depth > MAX_DEPTH) return false;
        ++at_;
        SkipSpace();
        if (at_ != end_ && *at_ == close) {
            ++at_;
            return true;
        }
        for (;;) {
            if (object) {
                if (at_ == end_ || *at_ != '"' || !String()) return false;
                SkipSpace();
                if (at_ == end_ || *at_ != ':') return false;
                ++at_;
                SkipSpace();
            }
            if (!Value(depth)) return false;
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == close) {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            SkipSpace();
        }
    }

    bool String() {
        ++at_;
        for (;;) {
            if (at_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20 || c > 0x7f) return false;
            if (c == '\\') {
                if (++at_ == end_) return false;
                switch (*at_) {
                    case '"':
                    case '\\':
                    case '/':
                    case 'b':
                    case 'f':
                    case 'n':
                    case 'r':
                    case 't':
                        break;
                    default:
                        return false;
                }
            }
            ++at_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The grammar and the range checks of PlainReader::Number.
    bool Number() {
        const char* start = at_;
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        bool integer = true;
        if (at_ != end_ && *at_ == '.') {
            integer = false;
            ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (at_ == end_ || !Digit(*at_)) return false;
            while (at_ != end_ && Digit(*at_)) ++at_;
        }
        std::from_chars_result r{};
        if (integer && negative) {
            std::int64_t v = 0;
            r = std::from_chars(start, at_, v);
        } else if (integer) {
            std::uint64_t v = 0;
            r = std::from_chars(start, at_, v);
        } else {
            double v = 0;
            r = std::from_chars(start, at_, v);
        }
        return r.ec == std::errc() && r.ptr == at_;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool IsPlainJson(std::string_view text) {
    return PlainShape(text).Document();
}

bool ReadPlainJson(std::string_view text, Json& out) {
    return PlainReader(text).Document(out);
}

Json ParseJsonText(std::string_view text) {
    Json out;
    if (ReadPlainJson(text, out)) return out;
    return Json::parse(text);
}

}  // namespace engine::content
