/*
 * Converts pixels to rounded design points, lets the edge swipe judge them, then merges what comes
 * out into the caller's queue.
 */
#include "platform/ScreenTouches.h"

#include <cmath>

namespace sp {

namespace {
float twoDecimals(float v) {
    return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0);
}
} // namespace

ScreenTouches::ScreenTouches(Size design) : m_design(design), m_swipe(design.width, design.height) {
    setScreenSize(design);
}

void ScreenTouches::setScreenSize(Size pixels) {
    m_view = Viewport::fit(m_design, pixels);
    // The swipe measures its edges in design points, so they must follow each new fit.
    m_swipe.setScreen(m_view.screen());
}

Vec2 ScreenTouches::toDesign(Vec2 pixel) const {
    const Vec2 p = m_view.toDesign(pixel);
    return {twoDecimals(p.x), twoDecimals(p.y)};
}

void ScreenTouches::touch(InputEvent::Kind kind, Vec2 pixel, std::vector<InputEvent>& queue) {
    std::vector<InputEvent> passed;
    m_swipe.feed({kind, toDesign(pixel), {}}, passed);
    for (const InputEvent& event : passed) {
        // One call can yield several events when a held touch is released; Down, Move, Move queues
        // as Down and the last Move.
        if (event.kind == InputEvent::Kind::Move && !queue.empty() &&
            queue.back().kind == InputEvent::Kind::Move) {
            queue.back().point = event.point;
        } else {
            queue.push_back(event);
        }
    }
}

} // namespace sp
