#pragma once

#include <cstdint>

namespace sp {

/// An 8-bit RGB colour; as a tint it multiplies the picture (white leaves it unchanged).
struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {255, 255, 255}; }
    static constexpr Color black() { return {0, 0, 0}; }
};

} // namespace sp
