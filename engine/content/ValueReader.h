/*
 * Chooses at compile time how an authored JSON value is read into a field of a given C++ type.
 * ReadValue tests the type branch by branch: plain values go to the readers in detail, vectors
 * call ReadValue again for each element, and described structs go to their Schema. Pointers split
 * in two: scene objects are looked up by path at once, while asset pointers are filled through a
 * callback given to the context. Field rules are applied to numbers, strings and vectors alone. A
 * type that fits no branch stops the build.
 */
#pragma once

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/ReadContext.h"
#include "engine/content/References.h"

namespace engine::content {

using Json = nlohmann::json;

// Declared ahead because ReadValue reads described structs through SchemaOf; code that
// instantiates that branch needs the full Schema definition.
template <class T>
class Schema;
template <class T>
const Schema<T>& SchemaOf();

// A type that lists its authored fields, either as a static member
// `static void Describe(Schema<T>&)` or as a free `void Describe(Schema<T>&)` in T's namespace
// (for types whose header should not know the loader).
template <class T>
concept HasMemberDescribe = requires(Schema<T>& s) {
    T::Describe(s);
};
// The free function is found through T's namespace, as T is a template argument of Schema<T>. It
// must be declared before the concept is first checked for T, since the answer has to stay the
// same across the program.
template <class T>
concept HasFreeDescribe = requires(Schema<T>& s) {
    Describe(s);
};
template <class T>
concept Described = HasMemberDescribe<T> || HasFreeDescribe<T>;

// Optional constraints of one field.
struct FieldRules {
    bool required = false;
    bool nonEmpty = false;
    std::optional<double> min;
    std::optional<double> max;
    // A string that names a picture (a sprite): the content check looks for its art.
    bool picture = false;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsWeakRef : std::false_type {};
template <class T>
struct IsWeakRef<WeakRef<T>> : std::true_type {};
// Depends on the template argument, so the static_assert that uses it fires only when its branch
// is instantiated.
template <class>
inline constexpr bool ALWAYS_FALSE = false;

// Objects that a path inside a template or scene can name (as opposed to data assets).
template <class X>
inline constexpr bool IS_SCENE_OBJECT_TYPE =
    std::is_same_v<X, GameObject> || std::is_same_v<X, Transform> ||
    std::is_base_of_v<Component, X> || std::is_base_of_v<ComponentInterface, X>;

bool ReadInteger(const Json& j, long long lo, long long hi, long long& out, ReadContext& ctx,
                 const Pointer& ptr);
bool ReadNumber(const Json& j, double limit, double& out, ReadContext& ctx, const Pointer& ptr);
bool CheckRules(double value, const FieldRules& rules, ReadContext& ctx, const Pointer& ptr);
bool ReadString(const Json& j, std::string& out, ReadContext& ctx, const Pointer& ptr,
                const FieldRules& rules);
bool ReadVec2(const Json& j, Vec2& out, ReadContext& ctx, const Pointer& ptr);
bool ReadVec3(const Json& j, Vec3& out, ReadContext& ctx, const Pointer& ptr);
bool ReadColor(const Json& j, Color& out, ReadContext& ctx, const Pointer& ptr);
bool ReadTemplateRef(const Json& j, TemplateRef& out, ReadContext& ctx, const Pointer& ptr);
// Reads an asset id (null or "" is no reference) and hands it to the context.
bool ReadAssetId(const Json& j, std::type_index type, std::string& id,
                 std::function<void(void*)> assign, ReadContext& ctx, const Pointer& ptr);
// Reads an object path (null or "" is no reference) and returns the object it names.
bool ReadObjectPath(const Json& j, bool (*isA)(const Component*), const std::type_info& type,
                    GameObject*& target, ReadContext& ctx, const Pointer& ptr);

// A run-time test that also works when X is an interface that does not derive from Component,
// since dynamic_cast can cross between bases. Null gives false.
template <class X>
bool IsA(const Component* c) {
    return dynamic_cast<const X*>(c) != nullptr;
}

// Resolves the path to a GameObject first, then takes from it what X asks for: the object itself,
// its transform or the component. `out` is cleared before the path is read, so failures and absent
// references leave no old pointer behind.
template <class X>
bool ReadObjectRef(const Json& j, X*& out, ReadContext& ctx, const Pointer& ptr) {
    bool (*isA)(const Component*) = nullptr;
    if constexpr (std::is_base_of_v<Component, X> || std::is_base_of_v<ComponentInterface, X>)
        isA = &IsA<X>;
    GameObject* target = nullptr;
    out = nullptr;
    if (!ReadObjectPath(j, isA, typeid(X), target, ctx, ptr)) return false;
    if (!target) return true;
    if constexpr (std::is_same_v<X, GameObject>) {
        out = target;
    } else if constexpr (std::is_same_v<X, Transform>) {
        out = &target->transform();
    } else {
        out = target->GetComponent<X>();
    }
    return true;
}

template <DescribedEnum E>
bool ReadEnum(const Json& j, E& out, ReadContext& ctx, const Pointer& ptr) {
    const EnumInfo<E>& info = DescribeEnum(E{});
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& [n, v] : info.values)
            if (n == s) {
                out = v;
                return true;
            }
        return ctx.Fail(ptr, "unknown " + info.name + " '" + s + "'");
    }
    if (j.is_number()) {
        long long n = 0;
        // The full range is allowed here, as the search below refuses numbers that are not listed.
        // 2.0 is read as 2.
        if (!ReadInteger(j, std::numeric_limits<long long>::min(),
                         std::numeric_limits<long long>::max(), n, ctx, ptr))
            return false;
        for (const auto& [name, v] : info.values)
            if (static_cast<long long>(v) == n) {
                out = v;
                return true;
            }
        return ctx.Fail(ptr, "unknown " + info.name + " value " + std::to_string(n));
    }
    return ctx.Fail(ptr, "expected a " + info.name + " name or number");
}

}  // namespace detail

// Reads one authored value of any supported field type. Reports every problem to `ctx` and
// returns false when the value was not (entirely) usable.
template <class V>
bool ReadValue(const Json& j, V& out, ReadContext& ctx, const Pointer& ptr,
               const FieldRules& rules = {}) {
    // bool must come before the integral branch, since std::is_integral is true for it and it
    // would then take numbers.
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return ctx.Fail(ptr, "expected true or false");
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        static_assert(DescribedEnum<V>, "declare DescribeEnum(E) for this enumeration");
        return detail::ReadEnum(j, out, ctx, ptr);
    } else if constexpr (std::is_integral_v<V>) {
        // The value passes through long long, which cannot hold the largest unsigned 64-bit
        // number.
        static_assert(sizeof(V) < sizeof(long long) || std::is_signed_v<V>,
                      "unsigned 64-bit fields are not supported");
        long long v = 0;
        if (!detail::ReadInteger(j, std::numeric_limits<V>::min(), std::numeric_limits<V>::max(), v,
                                 ctx, ptr))
            return false;
        // Checked before `out` is written, so a value outside the rules leaves the field as it
        // was.
        if (!detail::CheckRules(static_cast<double>(v), rules, ctx, ptr)) return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<V>) {
        double v = 0;
        if (!detail::ReadNumber(j, std::numeric_limits<V>::max(), v, ctx, ptr)) return false;
        if (!detail::CheckRules(v, rules, ctx, ptr)) return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return detail::ReadString(j, out, ctx, ptr, rules);
    } else if constexpr (std::is_same_v<V, Vec2>) {
        return detail::ReadVec2(j, out, ctx, ptr);
    } else if constexpr (std::is_same_v<V, Vec3>) {
        return detail::ReadVec3(j, out, ctx, ptr);
    } else if constexpr (std::is_same_v<V, Color>) {
        return detail::ReadColor(j, out, ctx, ptr);
    } else if constexpr (std::is_same_v<V, TemplateRef>) {
        return detail::ReadTemplateRef(j, out, ctx, ptr);
    } else if constexpr (detail::IsAssetRef<V>::value) {
        using X = std::remove_cv_t<std::remove_pointer_t<decltype(out.ptr)>>;
        // Cleared before the read, so the pointer to a former asset does not stay beside a new id.
        // The callback writes through the field's address; if the context keeps it for later, the
        // field must not move in the meantime.
        out.ptr = nullptr;
        auto* slot = &out.ptr;
        return detail::ReadAssetId(
            j, typeid(X), out.id, [slot](void* p) { *slot = static_cast<X*>(p); }, ctx, ptr);
    } else if constexpr (std::is_pointer_v<V>) {
        using X = std::remove_cv_t<std::remove_pointer_t<V>>;
        // The base-class test needs X to be complete, so the class must be defined where such a
        // field is read, not just forward declared.
        if constexpr (detail::IS_SCENE_OBJECT_TYPE<X>) {
            X* target = nullptr;
            bool ok = detail::ReadObjectRef<X>(j, target, ctx, ptr);
            out = target;
            return ok;
        } else {
            std::string id;
            out = nullptr;
            // typeid(X) tells the context which type is wanted. The void* it hands back must point
            // to an X, as the cast cannot check that.
            V* slot = &out;
            return detail::ReadAssetId(
                j, typeid(X), id, [slot](void* p) { *slot = static_cast<V>(p); }, ctx, ptr);
        }
    } else if constexpr (detail::IsWeakRef<V>::value) {
        using X = std::remove_pointer_t<decltype(out.Get())>;
        static_assert(detail::IS_SCENE_OBJECT_TYPE<X>, "WeakRef fields name scene objects");
        X* target = nullptr;
        bool ok = detail::ReadObjectRef<X>(j, target, ctx, ptr);
        out = WeakRef<X>(target);
        return ok;
    } else if constexpr (detail::IsVector<V>::value) {
        using E = typename V::value_type;
        if (!j.is_array()) return ctx.Fail(ptr, "expected an array");
        if (rules.nonEmpty && j.empty()) return ctx.Fail(ptr, "must not be empty");
        // Bounds and the picture mark hold for each element; nonEmpty belongs to the list itself,
        // so [""] passes it.
        FieldRules elementRules;
        elementRules.min = rules.min;
        elementRules.max = rules.max;
        elementRules.picture = rules.picture;
        out.clear();
        // Sized once before the loop so that elements keep their addresses: asset elements give
        // the context a pointer into this storage.
        out.resize(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // vector<bool> has no real bool elements to bind a reference to, so each is read into
            // a local first.
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                ok = ReadValue(j[i], b, ctx, Pointer(ptr, i), elementRules) && ok;
                out[i] = b;
            } else {
                ok = ReadValue(j[i], out[i], ctx, Pointer(ptr, i), elementRules) && ok;
            }
        }
        // False when at least one element failed; the good ones are already in `out`.
        return ok;
    } else if constexpr (Described<V>) {
        return SchemaOf<V>().Apply(j, out, ctx, ptr);
    } else {
        static_assert(detail::ALWAYS_FALSE<V>, "unsupported authored field type");
        return false;
    }
}

}  // namespace engine::content
