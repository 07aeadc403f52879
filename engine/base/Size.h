#pragma once

namespace sp {

/// A width and height in design points.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const Size&) const = default;
};

} // namespace sp
