/*
 * Maps points between coordinate systems: `apply` transforms one point, `*` chains two transforms
 * with the right-hand one applied first, and `inverse` leads back. The six numbers are two columns
 * (a, b) and (c, d) plus the offset (tx, ty).
 */
#pragma once

#include "base/Vec2.h"

#include <cmath>
#include <numbers>

namespace sp {

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    /// This transform applied after `inner`.
    constexpr Transform operator*(const Transform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }

    Transform inverse() const {
        const float det = a * d - b * c;
        // A zero determinant, as from a scale of 0 on one axis, has no inverse; the caller gets
        // the identity.
        if (det == 0.0f) {
            return {};
        }
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The offset is undone in the inverted axes: scale 2 with tx 10 gives ia 0.5 and tx -5, so
        // 16 goes back to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    static constexpr Transform translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Transform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Clockwise rotation by `degrees` (y up).
    static Transform rotation(float degrees) {
        const float r = degrees * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        // At 90 degrees this is {0, -1, 1, 0}, taking (1, 0) to (0, -1): right turns to down.
        return {cs, -sn, sn, cs, 0, 0};
    }
};

} // namespace sp
