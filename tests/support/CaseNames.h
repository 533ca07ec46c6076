#pragma once

// Names for the cases of parameterised suites. ctest lists a case by the name its suite's
// generator gives it, so a failure says which case it was and a case keeps its name from build to
// build (gtest's default prints the case's bytes, padding and pointers included).

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace case_names {

// A gtest name from free text: letters and digits stay, every other run becomes one underscore.
inline std::string Identifier(std::string_view text) {
    std::string name;
    bool gap = false;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            if (gap && !name.empty()) name += '_';
            name += ch;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.empty() ? "_" : name;
}

// A number as part of a name: 0.5 is "0p5", -2 is "minus2" (a point or sign is no name character).
inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    std::string name;
    for (const char* c = text; *c; ++c) {
        if (*c == '-')
            name += "minus";
        else if (*c == '.')
            name += 'p';
        else if (*c == '+')
            continue;
        else
            name += *c;
    }
    return name;
}

// The generator for cases that carry their own `label` or `name`.
template <class Case>
std::string Labelled(const ::testing::TestParamInfo<Case>& info) {
    if constexpr (requires { info.param.label; })
        return Identifier(info.param.label);
    else
        return Identifier(info.param.name);
}

}  // namespace case_names
