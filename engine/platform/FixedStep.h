#pragma once

#include <algorithm>

namespace sp {

/// Turns wall-clock time into whole frames of a fixed step. A late frame is caught up by a few
/// extra frames at most; time beyond that is dropped, so the game never jumps.
class FixedStep {
public:
    /// `stepSec` is the frame interval; `maxFrames` the most frames one `advance` returns.
    explicit FixedStep(double stepSec = 1.0 / 60.0, int maxFrames = 4)
        : m_step(stepSec), m_maxFrames(maxFrames) {}

    /// Adds `elapsedSec` of wall-clock time; returns how many frames to run now.
    int advance(double elapsedSec) {
        m_pending += std::max(0.0, elapsedSec);
        // A frame that is due within a small fraction of a step runs now: a display refresh
        // slightly faster than the step must not skip a frame every few seconds.
        const double early = m_step * 0.1;
        int frames = 0;
        while (m_pending + early >= m_step && frames < m_maxFrames) {
            m_pending -= m_step;
            ++frames;
        }
        if (m_pending + early >= m_step) {
            m_pending = 0; // too far behind: the rest is dropped
        }
        return frames;
    }
    /// Wall-clock seconds until the next frame is due.
    double untilNext() const { return std::max(0.0, m_step - m_pending); }
    double step() const { return m_step; }

private:
    double m_step;
    int m_maxFrames;
    double m_pending = 0.0;
};

} // namespace sp
