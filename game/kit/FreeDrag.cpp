#include "kit/FreeDrag.h"

#include "scene/Sprite.h"
#include "shell/GameLayer.h"

namespace sugarplum {

bool FreeDrag::canPick() const {
    return !m_held && !m_layer.isInputLocked();
}

void FreeDrag::pick(sp::Sprite* sprite, int liftedZ) {
    m_layer.setInputLock(true);
    m_held = sprite;
    sprite->setZOrder(liftedZ);
}

void FreeDrag::moveTo(sp::Vec2 position) {
    if (m_held) {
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
