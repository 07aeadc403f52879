#pragma once

#include "base/Vec2.h"

namespace sp {
class Label;
class Node;
} // namespace sp

namespace sugarplum {

/// The red countdown of a cooking step (the pot on the fire, the chicken frying, the cake
/// baking): a label counting the seconds from 6 down to 0. What drives it and what the end
/// does is the scene's.
class Countdown {
public:
    /// The label "6" ("f_MYRIADPROREGULAR.ttf", size 32, red) at `position` on `layer`, z 12.
    void build(sp::Node& layer, sp::Vec2 position);
    /// A second less, shown on the label; false once none is left.
    bool tick();
    sp::Label* label() const { return m_label; }

private:
    int m_seconds = 6;
    sp::Label* m_label = nullptr;
};

} // namespace sugarplum
