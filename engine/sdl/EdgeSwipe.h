#pragma once

#include "platform/InputEvent.h"

#include <vector>

namespace sp::sdl {

/// The back gesture of the phones' gesture navigation, for a player without a keyboard: a touch
/// that starts within `kEdge` points of the left or right edge is held back until it shows what
/// it is. Carried inward by `kTravel` points, more sideways than up or down, it becomes the back
/// key, and the rest of it is dropped; anything else (a release, a move mostly up or down) hands
/// the held events on as they came. Touches that start away from the edges pass at once.
class EdgeSwipe {
public:
    static constexpr float kEdge = 16;
    static constexpr float kTravel = 60;

    explicit EdgeSwipe(float designWidth = 1096) : m_width(designWidth) {}

    /// Appends to `out` what `event` turns into: itself, the held events, the back key, or
    /// nothing yet.
    void feed(const InputEvent& event, std::vector<InputEvent>& out);

private:
    enum class State { Idle, Passing, Holding, Swallowing };

    /// Whether the held touch, now at `point`, has travelled inward far enough.
    bool swiped(Vec2 point) const;
    void release(std::vector<InputEvent>& out);

    float m_width;
    State m_state = State::Idle;
    Vec2 m_start;
    bool m_fromLeft = false;
    std::vector<InputEvent> m_held;
};

} // namespace sp::sdl
