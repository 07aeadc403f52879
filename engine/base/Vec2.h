#pragma once

#include <cmath>

namespace sp {

/// A point or offset in design points (origin bottom left, y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    /// The distance from the origin.
    float length() const { return std::hypot(x, y); }
    constexpr bool operator==(const Vec2&) const = default;
};

} // namespace sp
