#include "runtime/Viewport.h"

#include <algorithm>

namespace sp {

namespace {
// Half a point: a background placed at the centre of an odd-sized design still counts.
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
    const Rect s = screen();
    Strips out;
    auto add = [&](Side side, float left, float bottom, float right, float top) {
        if (right - left > 0 && top - bottom > 0) {
            out.strips[out.count++] = {side, {{left, bottom}, {right - left, top - bottom}}};
        }
    };
    add(Side::Top, s.left(), drawn.top(), s.right(), s.top());
    add(Side::Bottom, s.left(), s.bottom(), s.right(), drawn.bottom());
    const float low = std::max(drawn.bottom(), s.bottom()), high = std::min(drawn.top(), s.top());
    add(Side::Left, s.left(), low, drawn.left(), high);
    add(Side::Right, drawn.right(), low, s.right(), high);
    return out;
}

bool coversDesign(const Transform& world, Size size, Size design) {
    if (world.b != 0 || world.c != 0 || world.a <= 0 || world.d <= 0) {
        return false;
    }
    const Vec2 low = world.apply({0, 0});
    const Vec2 high = world.apply({size.width, size.height});
    return low.x <= kSlack && low.y <= kSlack && high.x >= design.width - kSlack &&
           high.y >= design.height - kSlack;
}

} // namespace sp
