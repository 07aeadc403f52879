#pragma once

#include "shell/GameLayer.h"

#include <memory>

namespace sugarplum {

/// Scene class Play3; its content comes with its activity.
class Play3 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Play3"; }

protected:
    bool build() override { return true; }
};

} // namespace sugarplum
