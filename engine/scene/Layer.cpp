/*
 * A node of the design size that can receive released keys and keep pictures loaded.
 */
#include "scene/Layer.h"

#include "runtime/Engine.h"

namespace sp {

Layer::Layer(Engine& engine) : Node(engine) {
    setContentSize(engine.director().designSize());
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled) {
        // The captured pointer cannot outlive the layer, because Node's destructor removes the
        // handler. Enabling twice just replaces it.
        engine().input().addKeyListener(this, [this](const KeyEvent& key) { onKeyReleased(key); });
    } else {
        engine().input().removeKeyListener(this);
    }
}

void Layer::keepPictures(std::initializer_list<const char*> files) {
    for (const char* file : files) {
        keepPicture(file);
    }
}

void Layer::keepPicture(const std::string& file) {
    m_keptPictures.push_back(engine().textures().get(file));
}

} // namespace sp
