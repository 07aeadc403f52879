#pragma once

#include "base/Vec2.h"

#include <functional>

namespace sp {
class Label;
class Node;
} // namespace sp

namespace sugarplum {

/// The red countdown of a cooking step (the pot on the fire, the chicken frying, the cake
/// baking): a label counting the seconds from 6 down to 0, once a second, then hidden while the
/// scene's end of the step runs.
class Countdown {
public:
    /// How a scene's countdown keeps its seconds.
    enum class Pace {
        /// The first second goes a second after the start.
        AfterASecond,
        /// The first second goes at once.
        AtOnce,
        /// A second after the start, by a timer: timers run first in a frame, so the end comes
        /// before the frame's actions.
        TimerAfterASecond,
    };

    /// The label "6" ("f_MYRIADPROREGULAR.ttf", size 32, red) at `position` on `layer`, z 12.
    void build(sp::Node& layer, sp::Vec2 position);
    /// Counts down at `pace`; at 0 the counting stops, the label hides and `onEnd` runs.
    void start(Pace pace, std::function<void()> onEnd);
    /// A second less, shown on the label (which shows from then on); false once none is left.
    bool tick();
    sp::Label* label() const { return m_label; }

private:
    void second();

    int m_seconds = 6;
    sp::Label* m_label = nullptr;
    std::function<void()> m_onEnd;
};

} // namespace sugarplum
