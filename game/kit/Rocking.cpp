/*
 * Swings a node by relative turns through 5, 0, −5 and 0 degrees, summing to zero.
 */
#include "kit/Rocking.h"

#include "action/Actions.h"
#include "scene/Node.h"

namespace sugarplum {

using namespace sp::act;

void rock(sp::Node* node) {
    node->runAction(repeatForever(
        sequence(rotateBy(1.0, 5), rotateBy(1.0, -5), rotateBy(1.0, -5), rotateBy(1.0, 5))));
}

} // namespace sugarplum
