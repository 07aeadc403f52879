#pragma once

namespace sp {
class Node;
}

namespace sugarplum {

/// Rocks forever, 5 degrees each way about its rest, a second a swing: how an item waiting to
/// be dragged onto the table asks for the child's finger.
void rock(sp::Node* node);

} // namespace sugarplum
