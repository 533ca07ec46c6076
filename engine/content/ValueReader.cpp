/*
 * Converts single JSON values into numbers, strings, vectors, colours and references, checking
 * type and range on the way. Problems go to the ReadContext with a pointer to the spot, and the
 * result tells whether the value was usable. Vectors and colours are read into local floats and
 * copied to the output only when every part was good, so a failed read leaves the old value.
 * References are passed to the context, which is asked for the template, asset or object.
 */
#include "engine/content/ValueReader.h"

#include <cmath>
#include <sstream>

namespace engine::content::detail {

namespace {

// Default stream formatting keeps messages short: 0.5 prints as "0.5", where std::to_string would
// give "0.500000".
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool ReadFloat(const Json& j, float& out, ReadContext& ctx, const Pointer& ptr) {
    double d = 0;
    if (!ReadNumber(j, std::numeric_limits<float>::max(), d, ctx, ptr)) return false;
    out = static_cast<float>(d);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads {"x": .., "y": .., "z": ..}; z only when `withZ`.
bool ReadVectorObject(const Json& j, float* xyz, bool withZ, ReadContext& ctx, const Pointer& ptr) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        int index = k == "x" ? 0 : k == "y" ? 1 : (k == "z" && withZ) ? 2 : -1;
        if (index < 0) {
            ok = ctx.Fail(Pointer(ptr, k), "unknown field '" + k + "'");
            continue;
        }
        // The read stands before `&& ok`, so later members are still checked after a failure and
        // their problems are reported in the same pass.
        ok = ReadFloat(*it, xyz[index], ctx, Pointer(ptr, k)) && ok;
    }
    // z is optional: when it is absent, xyz[2] keeps what the caller put there.
    for (const char* k : {"x", "y"})
        if (!j.contains(k)) ok = ctx.Fail(ptr, std::string("missing required field '") + k + "'");
    return ok;
}

}  // namespace

// Takes whole numbers in any JSON form, so 3 and 3.0 both give 3 while 3.5 is refused. lo must not
// be above 0 and hi must not be negative, as the unsigned branch compares with hi alone.
bool ReadInteger(const Json& j, long long lo, long long hi, long long& out, ReadContext& ctx,
                 const Pointer& ptr) {
    // Tested first, because is_number_integer is also true for unsigned values, and one above the
    // signed maximum would change when read as int64.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return ctx.Fail(ptr, "number out of range");
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v < lo || v > hi) return ctx.Fail(ptr, "number out of range");
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d)) return ctx.Fail(ptr, "expected an integer");
        // hi + 1.0 rounds to a power of two for 64-bit limits, so the cast below stays defined.
        if (!(d >= static_cast<double>(lo) && d < static_cast<double>(hi) + 1.0))
            return ctx.Fail(ptr, "number out of range");
        out = static_cast<long long>(d);
        return true;
    }
    return ctx.Fail(ptr, "expected an integer");
}

bool ReadNumber(const Json& j, double limit, double& out, ReadContext& ctx, const Pointer& ptr) {
    if (!j.is_number()) return ctx.Fail(ptr, "expected a number");
    double d = j.get<double>();
    // Written as a negated test so that NaN, for which `<=` is false, is refused too.
    if (!(std::fabs(d) <= limit)) return ctx.Fail(ptr, "number out of range");
    out = d;
    return true;
}

bool CheckRules(double value, const FieldRules& rules, ReadContext& ctx, const Pointer& ptr) {
    if (rules.min && value < *rules.min)
        return ctx.Fail(ptr, "must be at least " + Number(*rules.min));
    if (rules.max && value > *rules.max)
        return ctx.Fail(ptr, "must be at most " + Number(*rules.max));
    return true;
}

bool ReadString(const Json& j, std::string& out, ReadContext& ctx, const Pointer& ptr,
                const FieldRules& rules) {
    if (!j.is_string()) return ctx.Fail(ptr, "expected a string");
    const auto& s = j.get_ref<const std::string&>();
    if (rules.nonEmpty && s.empty()) return ctx.Fail(ptr, "must not be empty");
    if (rules.picture && !s.empty()) ctx.NamePicture(s, ptr);
    out = s;
    return true;
}

bool ReadVec2(const Json& j, Vec2& out, ReadContext& ctx, const Pointer& ptr) {
    float xyz[3] = {out.x, out.y, 0};
    bool ok;
    if (j.is_array() && j.size() == 2) {
        ok = ReadFloat(j[0], xyz[0], ctx, Pointer(ptr, std::size_t{0}));
        ok = ReadFloat(j[1], xyz[1], ctx, Pointer(ptr, 1)) && ok;
    } else if (j.is_object()) {
        ok = ReadVectorObject(j, xyz, false, ctx, ptr);
    } else {
        return ctx.Fail(ptr, "expected a vector [x, y]");
    }
    if (ok) out = {xyz[0], xyz[1]};
    return ok;
}

bool ReadVec3(const Json& j, Vec3& out, ReadContext& ctx, const Pointer& ptr) {
    // Starting from zero means that a two-element array or an object without z sets z to 0 instead
    // of keeping the field's old z.
    float xyz[3] = {0, 0, 0};
    bool ok = true;
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        for (std::size_t i = 0; i < j.size(); ++i)
            ok = ReadFloat(j[i], xyz[i], ctx, Pointer(ptr, i)) && ok;
    } else if (j.is_object()) {
        ok = ReadVectorObject(j, xyz, true, ctx, ptr);
    } else {
        return ctx.Fail(ptr, "expected a vector [x, y] or [x, y, z]");
    }
    if (ok) out = {xyz[0], xyz[1], xyz[2]};
    return ok;
}

bool ReadColor(const Json& j, Color& out, ReadContext& ctx, const Pointer& ptr) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        float c[4] = {0, 0, 0, 1};
        // Lengths 7 and 9 leave only whole digit pairs after the '#', so s[i + 1] below stays
        // inside the string.
        bool good = s.size() == 7 || s.size() == 9;
        good = good && s[0] == '#';
        // i stands on the first digit of each pair, at 1, 3, 5 and 7, and i / 2 gives channels 0
        // to 3. "#FF8000" gives 1, 128 / 255 (about 0.502) and 0, and alpha keeps its 1.
        for (std::size_t i = 1; good && i < s.size(); i += 2) {
            int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) {
                good = false;
                break;
            }
            c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (!good) return ctx.Fail(ptr, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Pointer at(ptr, i);
            if (!ReadFloat(j[i], c[i], ctx, at)) {
                ok = false;
            } else if (c[i] < 0 || c[i] > 1) {
                ok = ctx.Fail(at, "colour components go from 0 to 1");
            }
        }
        if (ok) out = {c[0], c[1], c[2], c[3]};
        return ok;
    }
    return ctx.Fail(ptr, "expected a colour [r, g, b, a] or \"#RRGGBB[AA]\"");
}

bool ReadTemplateRef(const Json& j, TemplateRef& out, ReadContext& ctx, const Pointer& ptr) {
    if (j.is_null()) {
        out.id.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Fail(ptr, "expected a template id");
    out.id = j.get<std::string>();
    // The result is true whatever the context finds out about the id; only a wrong JSON type fails
    // here.
    if (!out.id.empty()) ctx.RequireTemplate(out.id, ptr);
    return true;
}

bool ReadAssetId(const Json& j, std::type_index type, std::string& id,
                 std::function<void(void*)> assign, ReadContext& ctx, const Pointer& ptr) {
    // For null or "" the assign callback is not used, so a caller must clear its own pointer
    // beforehand.
    if (j.is_null()) {
        id.clear();
        return true;
    }
    if (!j.is_string()) return ctx.Fail(ptr, "expected an asset id");
    id = j.get<std::string>();
    if (!id.empty()) ctx.ResolveAsset(type, id, ptr, std::move(assign));
    return true;
}

bool ReadObjectPath(const Json& j, bool (*isA)(const Component*), const std::type_info& type,
                    GameObject*& target, ReadContext& ctx, const Pointer& ptr) {
    target = nullptr;
    if (j.is_null()) return true;
    if (!j.is_string()) return ctx.Fail(ptr, "expected an object path");
    const auto& path = j.get_ref<const std::string&>();
    if (path.empty()) return true;
    // A rise in the problem count shows that ResolveObject reported something. A null target
    // without a new problem still passes, except in the Instantiate phase, where the object is
    // needed.
    std::size_t before = ctx.ProblemCount();
    target = ctx.ResolveObject(path, ptr, isA, type);
    return ctx.ProblemCount() == before && (target || ctx.phase != ReadPhase::Instantiate);
}

}  // namespace engine::content::detail
