#pragma once

#include "base/Rect.h"
#include "base/Size.h"
#include "base/Transform.h"
#include "base/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sp {

/// Where the design rectangle sits on a screen of `output` pixels: scaled alike both ways to
/// the largest size that fits, centred. What lies around it (the margin) shows more of the
/// scene: full-screen pictures carry scenery beyond the design rectangle, and their edge
/// colour fills what even that does not reach.
struct Viewport {
    Size design{1096, 640};
    Size output{1096, 640};
    /// Pixels per design point.
    float scale = 1;
    /// The design rectangle's top-left corner, in pixels from the screen's top-left.
    Vec2 origin;

    static Viewport fit(Size design, Size output);

    /// Design points (y up) to screen pixels (y down).
    Transform toPixels() const {
        return {scale, 0, 0, -scale, origin.x, origin.y + design.height * scale};
    }
    /// Screen pixels (y down) to design points (y up).
    Vec2 toDesign(Vec2 pixel) const {
        return {(pixel.x - origin.x) / scale, design.height - (pixel.y - origin.y) / scale};
    }
    /// The whole screen in design points, margins included.
    Rect screen() const;
    bool inDesign(Vec2 point) const { return Rect{{0, 0}, design}.contains(point); }

    /// One side's strip of the screen that a picture drawn over `drawn` (design points) leaves
    /// uncovered: above, below, left or right of it (the corners go with above and below).
    enum class Side { Top, Bottom, Left, Right };
    struct Strip {
        Side side;
        Rect rect; // design points
    };
    struct Strips {
        std::array<Strip, 4> strips;
        std::size_t count = 0;
    };
    Strips uncovered(Rect drawn) const;
};

/// The mean colour along each side of a picture (alpha-weighted, so see-through pixels lend no
/// colour), by Viewport::Side: what fills the margin beyond a full-screen picture's edge.
struct EdgeColours {
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    std::array<Rgba, 4> side;
};

/// Whether a content rectangle of `size` through `world` is upright and covers the whole
/// design rectangle: a full-screen picture, whose edges are carried into the margins.
bool coversDesign(const Transform& world, Size size, Size design);

} // namespace sp
