/*
 * Carries one sprite from pick to release, with m_held marking the carry and the layer's input
 * lock taken and given back alongside it. The touch that picks the sprite either drags it through
 * moveTo, or proves to be a tap in keepIfTap and leaves it glowing. From there travelTo takes
 * over, and moveTo does nothing until the sprite has arrived.
 */
#include "kit/FreeDrag.h"

#include "action/Actions.h"
#include "kit/Draggable.h"
#include "scene/Sprite.h"
#include "shell/GameLayer.h"

namespace sugarplum {

bool FreeDrag::canPick() const {
    return !m_held && !m_layer.isInputLocked();
}

void FreeDrag::pick(sp::Sprite* sprite, int liftedZ, sp::Vec2 point) {
    m_layer.setInputLock(true);
    m_held = sprite;
    sprite->setZOrder(liftedZ);
    m_pickPoint = point;
    m_pickSec = m_layer.clockSec();
}

bool FreeDrag::keepIfTap(sp::Vec2 point) {
    if (!m_held || m_lifted || m_travelling || !isTap(m_layer, m_pickPoint, m_pickSec, point)) {
        return false;
    }
    m_lifted = true;
    glow(m_held);
    return true;
}

// Needs a held sprite. m_travelling is cleared before `arrived` runs, so the callback finds the
// sprite held but neither lifted nor travelling.
void FreeDrag::travelTo(sp::Vec2 position, std::function<void()> arrived) {
    sp::Sprite* sprite = m_held;
    m_lifted = false;
    m_travelling = true;
    stopGlow(sprite);
    sprite->runAction(sp::act::sequence(sp::act::moveTo(DragBoard::kTravelSec, position),
                                        sp::act::call([this, arrived = std::move(arrived)] {
                                            m_travelling = false;
                                            arrived();
                                        })));
}

void FreeDrag::moveTo(sp::Vec2 position) {
    if (m_held && !m_lifted && !m_travelling) {
        m_held->setPosition(position);
    }
}

sp::Sprite* FreeDrag::release() {
    sp::Sprite* was = m_held;
    if (was) {
        m_held = nullptr;
        m_layer.setInputLock(false);
    }
    return was;
}

} // namespace sugarplum
