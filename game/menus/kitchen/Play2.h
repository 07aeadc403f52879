#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "kit/CoinCounter.h"
#include "shell/GameLayer.h"

#include <array>
#include <memory>

namespace sp {
class Sprite;
}

namespace sugarplum {

/// The kitchen menu: soup, burger and cake, pulsing side by side under the coin counter. A
/// touch on a dish says its name, and one second later the scene fades to its cooking game.
class Play2 final : public GameLayer {
public:
    static std::unique_ptr<sp::Scene> createScene(sp::Engine& engine);
    using GameLayer::GameLayer;
    const char* className() const override { return "Play2"; }

protected:
    bool build() override;
    bool onTouchBegan(const sp::Touch& touch) override;

private:
    void choose(int k);

    /// Index 0 soup, 1 burger, 2 cake.
    std::array<sp::Sprite*, 3> m_kitchenButtons{};
    std::array<sp::Vec2, 3> m_kitchenButtonPositions{{{198, 270}, {548, 270}, {898, 270}}};
    /// Taken at scale 1.0, so they keep the full size while the buttons pulse smaller.
    std::array<sp::Rect, 3> m_kitchenButtonRects{};
    CoinCounter m_coinCounter;
};

} // namespace sugarplum
