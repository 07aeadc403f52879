#pragma once

#include "runtime/Engine.h"
#include "scene/Scene.h"

#include <memory>
#include <new>

namespace sugarplum {

/// Makes a scene holding one newly built layer of class `L`. A layer whose build step fails
/// is dropped and the scene stays empty, so the game keeps running.
template <typename L> std::unique_ptr<sp::Scene> createSceneWith(sp::Engine& engine) {
    // Everything the scene shows is loaded, and in the window decoded, here.
    sp::TextureCache::SceneBuild build(engine.textures());
    auto scene = sp::Scene::create(engine);
    std::unique_ptr<L> layer(new (std::nothrow) L(engine));
    if (layer && layer->init()) {
        scene->addChild(std::move(layer));
    }
    return scene;
}

/// A scene class's static factory, as scene changes name their target.
using SceneFactory = std::unique_ptr<sp::Scene> (*)(sp::Engine&);

} // namespace sugarplum
