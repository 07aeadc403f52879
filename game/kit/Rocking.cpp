/*
 * Runs an endless rocking action on a node, in one of two swings.
 */
#include "kit/Rocking.h"

#include "action/Actions.h"
#include "scene/Node.h"

namespace sugarplum {

using namespace sp::act;

void rock(sp::Node* node, Swing swing) {
    switch (swing) {
    case Swing::Gentle:
        // Relative turns: 5 - 5 - 5 + 5 = 0, so each 4 s round ends at the angle it began with.
        node->runAction(repeatForever(
            sequence(rotateBy(1.0, 5), rotateBy(1.0, -5), rotateBy(1.0, -5), rotateBy(1.0, 5))));
        break;
    case Swing::Lively:
        // Absolute angles, whatever the node's rotation was before.
        node->runAction(
            repeatForever(sequence(rotateTo(0.5, 10), rotateTo(0.5, 0), rotateTo(0.5, -10))));
        break;
    }
}

} // namespace sugarplum
