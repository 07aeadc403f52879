/*
 * Turns frame time into changes of a node's position, rotation, scale, colour and opacity, and
 * combines such changes in order, in rounds or side by side. start() comes before step(), as it
 * takes the target and the values to begin from. step() gets the time available in `dt` and
 * returns true while the action still runs. On finishing, it leaves the unused time in `dt` for
 * whatever follows, so chained actions lose no time at frame borders.
 */
#include "action/Action.h"

#include <algorithm>
#include <limits>

#include "action/CompositeActions.h"
#include "action/IntervalActions.h"
#include "scene/Node.h"

namespace sp {

void IntervalAction::start(Node& target) {
    Action::start(target);
    m_elapsed = 0.0;
}

bool IntervalAction::step(double& dt) {
    if (isCancelled()) {
        return false;
    }
    m_elapsed += dt;
    // The tolerance absorbs rounding in the summed time. A duration of 0 ends here too, before the
    // division below.
    if (m_elapsed + kTimeEpsilon >= m_duration) {
        update(1.0f);
        // With a duration of 0.5, 0.4 elapsed and a step of 0.3, this leaves 0.2. The max covers
        // an end reached within the tolerance, where the difference is negative.
        dt = std::max(0.0, m_elapsed - m_duration);
        return false;
    }
    update(static_cast<float>(m_elapsed / m_duration));
    dt = 0.0;
    return true;
}

// --- relative and absolute changes ------------------------------------------------------

void MoveBy::start(Node& target) {
    IntervalAction::start(target);
    m_start = m_previous = target.position();
}

// Example: a move by 20 from x = 0 has set 10 at half way. If something else pushes the node to
// 15, m_start becomes 5 and the move ends at 25.
void MoveBy::update(float progress) {
    // Whatever else moved the node since the last update shifts this move's path as well.
    m_start += target().position() - m_previous;
    m_previous = m_start + m_delta * progress;
    target().setPosition(m_previous);
}

void MoveTo::start(Node& target) {
    MoveBy::start(target);
    // Set at each start, since the distance depends on where the node stands then. A push from
    // outside during the move shifts the end point as well.
    m_delta = m_destination - target.position();
}

void RotateBy::start(Node& target) {
    IntervalAction::start(target);
    m_start = m_previous = target.rotation();
}

void RotateBy::update(float progress) {
    m_start += target().rotation() - m_previous;
    m_previous = m_start + m_delta * progress;
    target().setRotation(m_previous);
}

void RotateTo::start(Node& target) {
    RotateBy::start(target);
    // The plain difference, not the shorter way round: from 350 to 10 it turns by -340.
    m_delta = m_destination - target.rotation();
}

void ScaleTo::start(Node& target) {
    IntervalAction::start(target);
    m_startX = target.scaleX();
    m_startY = target.scaleY();
}

// Works from the stored start values, so a scale set by others meanwhile is overwritten, unlike
// with the moves.
void ScaleTo::update(float progress) {
    target().setScaleX(m_startX + (m_endX - m_startX) * progress);
    target().setScaleY(m_startY + (m_endY - m_startY) * progress);
}

namespace {
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float progress) {
    const float v = static_cast<float>(from) + (static_cast<float>(to) - from) * progress;
    // Adding 0.5 before the cast rounds to the nearest value: half way from 0 to 255 gives 128.
    // The clamp keeps 255.5 within a byte.
    return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}
} // namespace

void TintTo::start(Node& target) {
    IntervalAction::start(target);
    m_start = target.color();
}

void TintTo::update(float progress) {
    target().setColor({lerpByte(m_start.r, m_end.r, progress),
                       lerpByte(m_start.g, m_end.g, progress),
                       lerpByte(m_start.b, m_end.b, progress)});
}

void FadeTo::start(Node& target) {
    IntervalAction::start(target);
    m_start = target.opacity();
}

void FadeTo::update(float progress) {
    target().setOpacity(lerpByte(m_start, m_end, progress));
}

// --- compositions ----------------------------------------------------------------------

void Sequence::start(Node& target) {
    Action::start(target);
    m_index = 0;
    m_stepStarted = !m_steps.empty();
    if (m_stepStarted) {
        m_steps[0]->start(target);
    }
}

// Time left by one step goes to the next within the same call: two steps of 0.5 given 0.7 finish
// the first and put the second at 0.2.
bool Sequence::step(double& dt) {
    while (m_index < m_steps.size()) {
        if (isCancelled()) {
            return false;
        }
        // A step is started only when its turn comes, so that it reads the node as the steps
        // before it left it.
        if (!m_stepStarted) {
            m_steps[m_index]->start(target());
            m_stepStarted = true;
        }
        const bool running = m_steps[m_index]->step(dt);
        // The step may have cancelled this sequence while it ran.
        if (isCancelled()) {
            return false;
        }
        if (running) {
            return true;
        }
        ++m_index;
        m_stepStarted = false;
    }
    return false;
}

double Sequence::duration() const {
    double total = 0.0;
    for (const auto& s : m_steps) {
        total += s->duration();
    }
    return total;
}

void Sequence::cancel() {
    Action::cancel();
    for (auto& s : m_steps) {
        s->cancel();
    }
}

void Repeat::start(Node& target) {
    Action::start(target);
    m_done = 0;
    m_inner->start(target);
}

// Starts the next round with the time left from the last one. m_times of 0 means endless.
bool Repeat::step(double& dt) {
    while (!isCancelled()) {
        const bool running = m_inner->step(dt);
        if (isCancelled()) {
            return false;
        }
        if (running) {
            return true;
        }
        ++m_done;
        if (m_times != 0 && m_done >= m_times) {
            return false;
        }
        m_inner->start(target());
        // An endless loop of steps that take no time would never give the frame back:
        // it gets one round per frame.
        if (m_times == 0 && m_inner->duration() < kTimeEpsilon) {
            dt = 0.0;
            return true;
        }
    }
    return false;
}

double Repeat::duration() const {
    // Infinity carries through the sums and maxima of the compositions around it.
    return m_times == 0 ? std::numeric_limits<double>::infinity() : m_inner->duration() * m_times;
}

void Repeat::cancel() {
    Action::cancel();
    m_inner->cancel();
}

void Spawn::start(Node& target) {
    Action::start(target);
    // Reset at every start, so a Spawn inside a Repeat runs all its parts again.
    m_running.assign(m_parts.size(), true);
    for (auto& p : m_parts) {
        p->start(target);
    }
}

bool Spawn::step(double& dt) {
    bool anyRunning = false;
    double leftOver = dt;
    for (std::size_t i = 0; i < m_parts.size() && !isCancelled(); ++i) {
        if (!m_running[i]) {
            continue;
        }
        // Each part gets the full time in a copy, as they run side by side.
        double partDt = dt;
        if (m_parts[i]->step(partDt)) {
            anyRunning = true;
            partDt = 0.0;
        } else {
            m_running[i] = false;
        }
        leftOver = std::min(leftOver, partDt);
    }
    if (isCancelled()) {
        return false;
    }
    // The part that ends last decides what is left: parts of 0.5 and 0.3 given 0.6 leave 0.1 and
    // 0.3, so 0.1 is passed on.
    dt = anyRunning ? 0.0 : leftOver;
    return anyRunning;
}

double Spawn::duration() const {
    double longest = 0.0;
    for (const auto& p : m_parts) {
        longest = std::max(longest, p->duration());
    }
    return longest;
}

void Spawn::cancel() {
    Action::cancel();
    for (auto& p : m_parts) {
        p->cancel();
    }
}

} // namespace sp
