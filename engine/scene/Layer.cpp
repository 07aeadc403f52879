#include "scene/Layer.h"

#include "runtime/Engine.h"

namespace sp {

Layer::Layer(Engine& engine) : Node(engine) {
    setContentSize(engine.director().designSize());
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled) {
        engine().input().addKeyListener(this, [this](const KeyEvent& key) { onKeyReleased(key); });
    } else {
        engine().input().removeKeyListener(this);
    }
}

} // namespace sp
