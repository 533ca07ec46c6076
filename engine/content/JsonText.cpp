#include "engine/content/JsonText.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace engine::content {

namespace {

// Deep enough for any authored file; deeper ones go to nlohmann's parser, which does not recurse.
constexpr int MAX_DEPTH = 200;

// What the reader makes of what it reads: BuildJson the value nlohmann's parser would, and
// BuildNothing nothing at all, so that the check and the reader are one grammar with one set of
// limits.
struct BuildJson {
    using Value = Json;
    using Text = std::string;
    using Object = Json::object_t;
    using Array = Json::array_t;

    static void Set(Json& out, std::string&& s) { out = std::move(s); }
    static void Set(Json& out, bool b) { out = b; }
    static void Set(Json& out, std::nullptr_t) { out = nullptr; }
    // The number overloads differ by type so that Convert's choice fixes the kind stored: -5
    // becomes an integer, 5 an unsigned and 5.0 a float.
    static void Set(Json& out, std::int64_t v) { out = static_cast<Json::number_integer_t>(v); }
    static void Set(Json& out, std::uint64_t v) { out = static_cast<Json::number_unsigned_t>(v); }
    static void Set(Json& out, double v) { out = static_cast<Json::number_float_t>(v); }

    static Object& MakeObject(Json& out) {
        out = Json::object();
        // get_ptr gives null unless the value already holds an object, hence the assignment first.
        return *out.get_ptr<Json::object_t*>();
    }
    // A repeated key keeps its place and takes the later value, as nlohmann's does.
    static Json& Member(Object& members, const std::string& key) { return members[key]; }

    static Array& MakeArray(Json& out) {
        out = Json::array();
        return *out.get_ptr<Json::array_t*>();
    }
    // The reference holds only until the next item is added, which may move the array; Read is
    // done with it by then.
    static Json& Item(Array& items) { return items.emplace_back(); }
};

// Containers, members and items are all the same empty Value, so the reader always has something
// to pass on and nothing is allocated. Text offers just the calls that String makes.
struct BuildNothing {
    struct Value {};
    struct Text {
        void clear() {}
        void append(const char*, const char*) {}
        Text& operator+=(char) { return *this; }
    };
    using Object = Value;
    using Array = Value;

    template <class T>
    static void Set(Value&, T&&) {}
    static Object& MakeObject(Value& out) { return out; }
    static Value& Member(Object& members, const Text&) { return members; }
    static Array& MakeArray(Value& out) { return out; }
    static Value& Item(Array& items) { return items; }
};

template <class Build>
class PlainReader {
    using Value = typename Build::Value;
    using Text = typename Build::Text;

public:
    // Keeps pointers into the text, which must outlive the reader.
    explicit PlainReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    // The whole text must be one value: "{} x" fails at the end check, and empty text fails in
    // Read. On false, out may be partly filled.
    bool Document(Value& out) {
        SkipSpace();
        if (!Read(out, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    // The length is compared first so that the view never reaches past end_. What follows the word
    // is left to the caller: "truex" passes here and fails on the x.
    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // depth counts the containers already open around this value. Each case is chosen by the first
    // character alone, and anything unknown fails in Number.
    bool Read(Value& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                Text s;
                if (!String(s)) return false;
                Build::Set(out, std::move(s));
                return true;
            }
            case 't':
                Build::Set(out, true);
                return Literal("true");
            case 'f':
                Build::Set(out, false);
                return Literal("false");
            case 'n':
                Build::Set(out, nullptr);
                return Literal("null");
            default:
                return Number(out);
        }
    }

    bool Object(Value& out, int depth) {
        if (depth > MAX_DEPTH) return false;
        ++at_;
        auto& members = Build::MakeObject(out);
        // One key buffer serves all members of this object, since String clears it first; a nested
        // object has its own.
        Text key;
        return Items('}', [&] {
            if (at_ == end_ || *at_ != '"' || !String(key)) return false;
            SkipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            SkipSpace();
            return Read(Build::Member(members, key), depth);
        });
    }

    bool Array(Value& out, int depth) {
        if (depth > MAX_DEPTH) return false;
        ++at_;
        auto& items = Build::MakeArray(out);
        return Items(']', [&] { return Read(Build::Item(items), depth); });
    }

    // The comma-separated items of an object or array up to its `close`, each read by `item`.
    template <class Item>
    bool Items(char close, Item item) {
        // Only here may a container close without an item. After a comma an item must follow, so
        // "[1,]" fails when Read meets the bracket.
        SkipSpace();
        if (at_ != end_ && *at_ == close) {
            ++at_;
            return true;
        }
        for (;;) {
            if (!item()) return false;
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

    // Starts on the opening quote. Stretches without escapes are appended whole, from run up to
    // the cursor, and each escape ends one stretch and starts the next.
    bool String(Text& out) {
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
            // Raw control characters are not allowed in JSON strings. Bytes above 0x7f may be
            // valid UTF-8, but checking that is left to nlohmann's parser.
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
    // and exponent correctly rounded either way. The check converts too: a number out of range is
    // not plain.
    bool Number(Value& out) {
        const char* start = at_;
        const bool negative = at_ != end_ && *at_ == '-';
        if (negative) ++at_;
        if (at_ == end_ || !Digit(*at_)) return false;
        // A leading zero stands alone: "012" stops after the 0, and the caller then refuses the 1.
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
        // The sign picks the type, so whole numbers reach from -9223372036854775808 to
        // 18446744073709551615. One beyond either end fails in Convert instead of wrapping.
        if (integer && negative) return Convert<std::int64_t>(start, out);
        if (integer) return Convert<std::uint64_t>(start, out);
        return Convert<double>(start, out);
    }

    template <class N>
    bool Convert(const char* start, Value& out) {
        N v{};
        const auto r = std::from_chars(start, at_, v);
        // The conversion must succeed and use exactly the characters the grammar accepted; 1e999
        // is refused here as out of range.
        if (r.ec != std::errc() || r.ptr != at_) return false;
        Build::Set(out, v);
        return true;
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool IsPlainJson(std::string_view text) {
    // Runs the same grammar as ReadPlainJson, number conversion included, so both give the same
    // answer for a text.
    BuildNothing::Value nothing;
    return PlainReader<BuildNothing>(text).Document(nothing);
}

bool ReadPlainJson(std::string_view text, Json& out) {
    return PlainReader<BuildJson>(text).Document(out);
}

Json ParseJsonText(std::string_view text) {
    Json out;
    if (ReadPlainJson(text, out)) return out;
    // Starts again from the text, so whatever the first attempt left in out is dropped. Text that
    // is not JSON throws here.
    return Json::parse(text);
}

}  // namespace engine::content
