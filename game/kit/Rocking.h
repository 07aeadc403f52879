#pragma once

namespace sp {
class Node;
}

namespace sugarplum {

/// How a thing rocks forever to ask for the child's finger.
enum class Swing {
    /// 5 degrees each way about its rest, a second a swing: an item waiting to be dragged onto
    /// the table.
    Gentle,
    /// To 10, 0 and -10 degrees, half a second each: the home menu's buttons.
    Lively,
};

void rock(sp::Node* node, Swing swing = Swing::Gentle);

} // namespace sugarplum
