/*
 * Sorts a touch by where it went down and then by how it moves, as a small state machine fed one
 * event at a time. A Down picks the state, the following events are passed, held or dropped by it,
 * and Up returns to Idle. Events that are not touches go straight through, even ahead of held
 * ones.
 */
#include "platform/EdgeSwipe.h"

#include <cmath>

namespace sp {

bool EdgeSwipe::swiped(Vec2 point) const {
    const float inward = m_fromLeft ? point.x - m_start.x : m_start.x - point.x;
    // The comparison is strict, so an exact diagonal is no swipe: from x 10 at the left edge, x 70
    // with a 60 point rise fails, with 59 it passes.
    return inward >= kTravel && inward > std::fabs(point.y - m_start.y);
}

void EdgeSwipe::release(std::vector<InputEvent>& out) {
    if (m_design.contains(m_start)) {
        out.insert(out.end(), m_held.begin(), m_held.end());
        m_state = State::Passing;
    } else {
        m_state = State::Swallowing;
    }
    m_held.clear();
}

void EdgeSwipe::feed(const InputEvent& event, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    const bool touch =
        event.kind == Kind::Down || event.kind == Kind::Move || event.kind == Kind::Up;
    if (!touch) {
        out.push_back(event);
        return;
    }
    if (event.kind == Kind::Down && m_state != State::Idle) {
        // A release that never came (the pointer left the window): the new touch starts afresh.
        m_held.clear();
        m_state = State::Idle;
    }
    switch (m_state) {
    case State::Idle:
        if (event.kind != Kind::Down) {
            out.push_back(event);
        } else if (event.point.x <= m_screen.left() + kEdge ||
                   event.point.x >= m_screen.right() - kEdge) {
            m_state = State::Holding;
            m_start = event.point;
            m_fromLeft = event.point.x <= m_screen.left() + kEdge;
            m_held = {event};
        } else if (!m_design.contains(event.point)) {
            m_state = State::Swallowing;
        } else {
            m_state = State::Passing;
            out.push_back(event);
        }
        break;
    case State::Passing:
        out.push_back(event);
        break;
    case State::Holding:
        if (swiped(event.point)) {
            m_held.clear();
            out.push_back({Kind::Back, {}, {}});
            m_state = State::Swallowing;
        } else {
            // Only the latest point of a run of moves matters, as in the input queue.
            if (event.kind == Kind::Move && m_held.back().kind == Kind::Move) {
                // The list starts with the Down, so back() has an element and a move never
                // overwrites that Down.
                m_held.back() = event;
            } else {
                m_held.push_back(event);
            }
            // Tested after the swipe, so an Up that completes the travel still gives Back.
            if (event.kind == Kind::Up || std::fabs(event.point.y - m_start.y) >= kTravel) {
                release(out);
            }
        }
        break;
    case State::Swallowing:
        break;
    }
    // Comes after the switch, so the Up is still handled by its own touch's state.
    if (event.kind == Kind::Up) {
        m_state = State::Idle;
    }
}

} // namespace sp
