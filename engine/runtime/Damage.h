#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace sp {

/// A rectangle of whole output pixels, y down. Empty when either side is not positive.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    constexpr bool empty() const { return w <= 0 || h <= 0; }
    constexpr long long area() const { return static_cast<long long>(w) * h; }
    constexpr bool operator==(const PixelRect&) const = default;
};

/// The part both share; nothing when either is empty or they do not meet.
std::optional<PixelRect> intersection(const PixelRect& a, const PixelRect& b);
/// The smallest rectangle holding both (an empty one adds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);

/// Two frames, each the calls that drew it in order, as damage tracking asks about them.
class FramePair {
public:
    virtual ~FramePair() = default;
    virtual std::size_t beforeCount() const = 0;
    virtual std::size_t nowCount() const = 0;
    /// Whether call `before` of the last frame and call `now` of this one draw the very same
    /// pixels.
    virtual bool same(std::size_t before, std::size_t now) const = 0;
    /// Every output pixel a call may touch.
    virtual PixelRect beforeBounds(std::size_t before) const = 0;
    virtual PixelRect nowBounds(std::size_t now) const = 0;
    /// Whether a call of this frame drawn through a clip that cuts it may differ, inside the
    /// clip, from the call drawn whole.
    virtual bool clipChangesPixels(std::size_t now) const = 0;
};

/// What redrawing a rectangle costs beside a full redraw, which decides how changes are merged.
struct DamageLimits {
    /// Rectangles apart by less than this many pixels of waste are redrawn as one: each redrawn
    /// rectangle walks the whole frame's calls again.
    long long mergeWaste = 48 * 48;
    /// At most this many rectangles are redrawn.
    std::size_t maxRects = 6;
    /// Past this share of the screen, a full redraw costs less than clipped ones.
    double fullShare = 0.6;
    /// How far ahead the two frames' calls are searched for a match after one differs.
    std::size_t lookAhead = 16;
};

/// Joins the rectangles that are cheaper redrawn as one, until at most `limits.maxRects` are
/// left.
void mergeRects(std::vector<PixelRect>& rects, const DamageLimits& limits);

/// The rectangles of `screen` whose pixels differ between the two frames: the places, old and
/// new, of every call one has and the other lacks, merged into a few. Nothing when most of the
/// screen changed (a full redraw costs less).
std::optional<std::vector<PixelRect>> changedRects(const FramePair& frames, const PixelRect& screen,
                                                   const DamageLimits& limits = {});

} // namespace sp
