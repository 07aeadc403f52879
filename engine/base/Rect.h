/*
 * Describes a box by its lower left corner and its size, so the right and top edges and the centre
 * are worked out at each call. `boundsOf` goes the other way and makes such a box from points.
 */
#pragma once

#include "base/Size.h"
#include "base/Vec2.h"

#include <algorithm>

namespace sp {

/// An axis-aligned rectangle: left, bottom, width, height. Points on an edge are inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr float left() const { return origin.x; }
    constexpr float bottom() const { return origin.y; }
    constexpr float right() const { return origin.x + size.width; }
    constexpr float top() const { return origin.y + size.height; }

    constexpr Vec2 center() const {
        return {origin.x + size.width / 2, origin.y + size.height / 2};
    }
    constexpr bool contains(Vec2 p) const {
        return p.x >= left() && p.x <= right() && p.y >= bottom() && p.y <= top();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// The smallest rectangle holding every point given.
template <typename It> Rect boundsOf(It first, It last) {
    // No points give a zero box at the origin; without this check the next line would read through
    // the end iterator.
    if (first == last) {
        return {};
    }
    float minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
    for (It it = first; it != last; ++it) {
        minX = std::min(minX, it->x);
        maxX = std::max(maxX, it->x);
        minY = std::min(minY, it->y);
        maxY = std::max(maxY, it->y);
    }
    // Points (2, 5) and (-1, 3) give origin (-1, 3) and size 3 by 2.
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

} // namespace sp
