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

    enum class Side { Top, Bottom, Left, Right };
    /// A strip of the margin and the side of the picture whose edge colour fills it.
    struct Strip {
        Side side;
        Rect rect; // design points
    };
    struct Strips {
        std::array<Strip, 4> strips;
        std::size_t count = 0;
    };
    /// The strips of the margin beyond the sides of a picture drawn upright over `drawn`
    /// (design points) that it leaves uncovered, on each side of the design rectangle it
    /// reaches, when it reaches two of them at least (a background: every side; a table front:
    /// below it and beside it, as high as it is). Strips above and below take the corners of a
    /// picture reaching across the whole width. Each reaches a pixel
    /// into `drawn`, which is drawn over it: the two edges, rounded apart, leave no row or
    /// column unpainted between them.
    Strips uncovered(Rect drawn) const;
};

/// The mean colour along each side of a picture (alpha-weighted, so see-through pixels lend no
/// colour; its alpha the mean of the pixels not see-through), by Viewport::Side: what fills the
/// margin beyond a full-screen picture's edge.
struct EdgeColours {
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    std::array<Rgba, 4> side;
};

/// Whether `world` keeps a content rectangle upright (no turn, no mirror): its picture's edges
/// may be carried into the margins.
inline bool isUpright(const Transform& world) {
    return world.b == 0 && world.c == 0 && world.a > 0 && world.d > 0;
}

} // namespace sp
