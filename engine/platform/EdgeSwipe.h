#pragma once

#include "base/Rect.h"
#include "platform/InputEvent.h"

#include <vector>

namespace sp {

/// The back gesture of the phones' gesture navigation, for a player without a keyboard: a touch
/// that starts within `kEdge` points of the screen's left or right edge is held back until it
/// shows what it is. Carried inward by `kTravel` points, more sideways than up or down, it
/// becomes the back key, and the rest of it is dropped; anything else (a release, a move mostly
/// up or down) hands the held events on as they came. Touches that start away from the edges
/// pass at once. A touch that starts in the margin around the design rectangle (a screen of
/// another shape) reaches the game only as that swipe: otherwise it is dropped whole.
class EdgeSwipe {
public:
    static constexpr float kEdge = 16;
    static constexpr float kTravel = 60;

    explicit EdgeSwipe(float designWidth = 1096, float designHeight = 640)
        : m_design{{0, 0}, {designWidth, designHeight}}, m_screen(m_design) {}

    /// The whole screen in design points (see Viewport::screen), margins included.
    void setScreen(Rect screen) { m_screen = screen; }

    /// Appends to `out` what `event` turns into: itself, the held events, the back key, or
    /// nothing yet.
    void feed(const InputEvent& event, std::vector<InputEvent>& out);

private:
    enum class State { Idle, Passing, Holding, Swallowing };

    /// Whether the held touch, now at `point`, has travelled inward far enough.
    bool swiped(Vec2 point) const;
    /// The held touch is not a swipe: the game has it, unless it began in the margin.
    void release(std::vector<InputEvent>& out);

    Rect m_design;
    Rect m_screen;
    State m_state = State::Idle;
    Vec2 m_start;
    bool m_fromLeft = false;
    std::vector<InputEvent> m_held;
};

} // namespace sp
