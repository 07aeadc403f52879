#include "kit/Pouring.h"

#include "action/Actions.h"
#include "scene/Node.h"

namespace sugarplum {

using namespace sp::act;

void pour(sp::Node* item, Pouring step) {
    item->runAction(sequence(moveTo(1.0, step.pourPoint), rotateBy(0.5, step.tiltDeg),
                             call(std::move(step.startOfPouring)), delay(step.pourSec),
                             call(std::move(step.endOfPouring)), rotateBy(0.5, -step.tiltDeg),
                             moveBy(1.0, {700, 0}), call(std::move(step.endOfStep))));
}

} // namespace sugarplum
