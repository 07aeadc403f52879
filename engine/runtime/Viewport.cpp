#include "runtime/Viewport.h"

#include <algorithm>

namespace sp {

namespace {
// Half a point: a picture placed at the centre of an odd-sized design still reaches its edges.
constexpr float kSlack = 0.5f;
} // namespace

Viewport Viewport::fit(Size design, Size output) {
    Viewport v;
    v.design = design;
    v.output = {std::max(1.0f, output.width), std::max(1.0f, output.height)};
    v.scale = std::min(v.output.width / design.width, v.output.height / design.height);
    v.origin = {(v.output.width - design.width * v.scale) / 2,
                (v.output.height - design.height * v.scale) / 2};
    return v;
}

Rect Viewport::screen() const {
    const Vec2 topLeft = toDesign({0, 0});
    const Vec2 bottomRight = toDesign({output.width, output.height});
    return {{topLeft.x, bottomRight.y}, {bottomRight.x - topLeft.x, topLeft.y - bottomRight.y}};
}

Viewport::Strips Viewport::uncovered(Rect drawn) const {
    Strips out;
    const Rect s = screen();
    const bool top = drawn.top() >= design.height - kSlack;
    const bool bottom = drawn.bottom() <= kSlack;
    const bool left = drawn.left() <= kSlack;
    const bool right = drawn.right() >= design.width - kSlack;
    // Reaching both ends of a side, the picture's strips above and below take the corners.
    const bool across = left && right;
    if (int{top} + int{bottom} + int{left} + int{right} < 2) {
        return out; // touching one edge at most: a picture that happens to sit there
    }
    const float pixel = 1 / scale;
    drawn = {{drawn.left() + pixel, drawn.bottom() + pixel},
             {drawn.size.width - 2 * pixel, drawn.size.height - 2 * pixel}};
    auto add = [&](bool wanted, Side side, float l, float b, float r, float t) {
        if (wanted && r - l > 0 && t - b > 0) {
            out.strips[out.count++] = {side, {{l, b}, {r - l, t - b}}};
        }
    };
    const float wideLeft = across ? s.left() : drawn.left();
    const float wideRight = across ? s.right() : drawn.right();
    add(top, Side::Top, wideLeft, drawn.top(), wideRight, s.top());
    add(bottom, Side::Bottom, wideLeft, s.bottom(), wideRight, drawn.bottom());
    const float low = bottom && !across ? s.bottom() : drawn.bottom();
    const float high = top && !across ? s.top() : drawn.top();
    add(left, Side::Left, s.left(), low, drawn.left(), high);
    add(right, Side::Right, drawn.right(), low, s.right(), high);
    return out;
}

} // namespace sp
