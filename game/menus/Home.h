/*
 * Declares a layer whose init turns keyboard input on, and the static function that makes its
 * scene.
 */
#pragma once

#include "scene/Layer.h"

#include <memory>

namespace sp {
class Scene;
}

namespace sugarplum {

/// The home menu.
class Home final : public sp::Layer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using sp::Layer::Layer;
    const char* className() const override { return "Home"; }
    bool init();
};

} // namespace sugarplum
