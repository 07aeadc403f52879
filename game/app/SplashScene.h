#pragma once

#include "scene/Layer.h"

#include <memory>

namespace sp {
class Scene;
}

namespace sugarplum {

/// The splash picture, held still for 1.5 s, then a 0.8 s fade to the home menu.
class SplashScene final : public sp::Layer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using sp::Layer::Layer;
    const char* className() const override { return "SplashScene"; }
    bool init();
};

} // namespace sugarplum
