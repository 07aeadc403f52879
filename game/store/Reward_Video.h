#pragma once

#include "scene/Layer.h"

#include <memory>

namespace sp {
class Scene;
}

namespace sugarplum {

/// The rewarded-video scene, pushed over a shop; it comes with the coin store.
class Reward_Video final : public sp::Layer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using sp::Layer::Layer;
    const char* className() const override { return "Reward_Video"; }
    bool init() { return true; }
};

} // namespace sugarplum
