#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::content {

// The authored names of an enumeration with their values. Declare it once per enumeration, in the
// enumeration's own namespace, as a function found by argument-dependent lookup:
//
//   inline const engine::content::EnumInfo<MonsterAltitude>& DescribeEnum(MonsterAltitude) {
//       static const engine::content::EnumInfo<MonsterAltitude> info{
//           "MonsterAltitude", {{"Ground", MonsterAltitude::Ground}, {"Fly",
//           MonsterAltitude::Fly}}};
//       return info;
//   }
//
// Content may then give the name ("Fly") or the number (1).
template <class E>
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, E>> values;
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    { DescribeEnum(e) } -> std::convertible_to<const EnumInfo<E>&>;
};

// The declared name of a value, or its number when it has none.
template <DescribedEnum E>
std::string EnumName(E value) {
    for (const auto& [n, v] : DescribeEnum(E{}).values)
        if (v == value) return n;
    return std::to_string(static_cast<long long>(value));
}

}  // namespace engine::content
