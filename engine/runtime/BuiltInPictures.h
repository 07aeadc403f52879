#pragma once

#include "runtime/ParticleLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sp {

/// The pictures every renderer makes itself, so the window and the page draw the same ones.
namespace builtin {

/// The placeholder: a checker of two magentas that no real picture looks like, drawn unsmoothed.
constexpr int kCheckerSide = 4;
struct Rgb {
    std::uint8_t r, g, b;
};
/// Texel `x`, `y` of the checker.
constexpr Rgb checkerTexel(int x, int y) {
    return (x + y) % 2 == 0 ? Rgb{255, 0, 255} : Rgb{128, 0, 128};
}

/// The dot of particles without a picture: white, round, with a soft rim.
constexpr int kDotSide = 16;
/// Texel `x`, `y` of the dot: its alpha.
inline std::uint8_t dotAlpha(int x, int y) {
    const float dx = x + 0.5f - kDotSide / 2.0f, dy = y + 0.5f - kDotSide / 2.0f;
    return unitChannel(std::clamp(kDotSide / 2.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f));
}

} // namespace builtin
} // namespace sp
