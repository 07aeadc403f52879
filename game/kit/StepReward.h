#pragma once

#include "base/Vec2.h"
#include "kit/CoinCounter.h"

namespace sp {
class ParticleSystem;
}

namespace sugarplum {

class GameLayer;

/// How the steps of a game scene pay: its coin counter, and the sparkle that praises each step.
class StepReward {
public:
    struct Options {
        /// The soup and the burger also build the coin particles "p_coin.plist" (centre, z 50,
        /// stopped) between the counter and the sparkle, though nothing starts them.
        bool coinParticles = false;
    };

    /// Builds on `layer` its coin counter (at its plate position, in its coin font), then the
    /// sparkle "p_done.plist" (centre, z 50, stopped).
    void build(GameLayer& layer, Options options);
    void build(GameLayer& layer) { build(layer, Options{}); }
    /// The sparkle at `spot` with a praise line among the first eight, and the coin flying from
    /// (548, 190) to the counter (2 coins, saved).
    void pay(sp::Vec2 spot);

    CoinCounter& coins() { return m_coins; }

private:
    CoinCounter m_coins;
    sp::ParticleSystem* m_sparkle = nullptr;
};

} // namespace sugarplum
