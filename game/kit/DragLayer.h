#pragma once

#include "kit/Draggable.h"
#include "shell/GameLayer.h"

namespace sugarplum {

/// A game layer whose touches all go to its drag-and-drop: every touch is claimed; its
/// beginning picks, its moves drag and deliver, its end sends a held item home.
class DragLayer : public GameLayer {
public:
    using GameLayer::GameLayer;

protected:
    bool onTouchBegan(const sp::Touch& touch) override;
    void onTouchMoved(const sp::Touch& touch) override;
    void onTouchEnded(const sp::Touch& touch) override;

    DragBoard m_drag{*this};
};

} // namespace sugarplum
