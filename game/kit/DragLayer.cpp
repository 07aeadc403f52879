/*
 * Forwards each touch phase, as a bare location, to the board, which holds all the drag state;
 * claiming every touch keeps the moves coming.
 */
#include "kit/DragLayer.h"

namespace sugarplum {

bool DragLayer::onTouchBegan(const sp::Touch& touch) {
    m_drag.touchBegan(touch.location);
    return true;
}

void DragLayer::onTouchMoved(const sp::Touch& touch) {
    m_drag.touchMoved(touch.location);
}

void DragLayer::onTouchEnded(const sp::Touch& touch) {
    m_drag.touchEnded(touch.location);
}

} // namespace sugarplum
