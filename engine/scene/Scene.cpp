/*
 * Gives a scene the director's design size and finds its layer by searching the direct children on
 * each call.
 */
#include "scene/Scene.h"

#include "runtime/Engine.h"
#include "scene/Layer.h"

namespace sp {

std::unique_ptr<Scene> Scene::create(Engine& engine) {
    return std::make_unique<Scene>(engine);
}

Scene::Scene(Engine& engine) : Node(engine) {
    setContentSize(engine.director().designSize());
}

Layer* Scene::layer() const {
    for (const auto& child : children()) {
        if (child->kind() == NodeKind::Layer) {
            // The kind test stands in for a dynamic_cast, so only Layer objects may report this
            // kind.
            return static_cast<Layer*>(child.get());
        }
    }
    return nullptr;
}

std::string Scene::layerClassName() const {
    const Layer* l = layer();
    return l ? l->className() : "";
}

} // namespace sp
