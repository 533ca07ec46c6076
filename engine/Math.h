/*
 * Small value types for points, directions and colours, with the arithmetic that combines them.
 * Operators return new values, apart from the two compound assignments of Vec3, which change it in
 * place. A Vec2 turns into a Vec3 implicitly with z = 0, and XY() drops z again, so flat and
 * spatial code mix without casts. Equality compares the floats exactly, so two results that differ
 * only by rounding are unequal.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // A length of 1e-6 or less gives the zero vector instead of a division by almost nothing, so
    // callers can't count on unit length.
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // `t` is not clamped: 1.5 runs past `b` by half the distance.
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // From x = 0 to x = 10 with a step of 3 this gives 3; from x = 8 it returns `to` itself, so
    // arrival can be tested with ==. The tiny-length test keeps a negative step from dividing by
    // zero.
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float l = d.Length();
        if (l <= maxStep || l < 1e-9f) return to;
        return from + d / l * maxStep;
    }
};

// Colours are RGBA floats in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is blended like the other channels; a `t` outside [0, 1] can push channels out of
    // their range.
    static Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
};

}  // namespace engine
