#pragma once

#include "base/Size.h"
#include "base/Vec2.h"
#include "platform/EdgeSwipe.h"
#include "platform/InputEvent.h"
#include "runtime/Viewport.h"

#include <vector>

namespace sp {

/// One touch at a time in screen pixels (y down) to the game's touches, as every backend gives
/// them: through the Viewport the renderers draw with, to two decimals, and through the edge
/// swipe (the back gesture; a touch in the margin is nothing else). A move directly after a
/// move in the queue replaces it: the game sees the latest point once per frame.
class ScreenTouches {
public:
    explicit ScreenTouches(Size design = {1096, 640});

    /// The screen's size in the pixels its touches come in.
    void setScreenSize(Size pixels);
    const Viewport& viewport() const { return m_view; }
    /// A point in screen pixels as design points, to two decimals.
    Vec2 toDesign(Vec2 pixel) const;
    /// Appends what a touch phase at `pixel` turns into to `queue`.
    void touch(InputEvent::Kind kind, Vec2 pixel, std::vector<InputEvent>& queue);

private:
    Size m_design;
    Viewport m_view;
    EdgeSwipe m_swipe;
};

} // namespace sp
