/*
 * Pays finished steps with coins and one sparkle that is reused: pay moves it to the new spot
 * before Sparking runs it. build must come first, because pay dereferences m_sparkle, which is
 * null until then.
 */
#include "kit/StepReward.h"

#include "kit/MyClass.h"
#include "scene/ParticleSystem.h"
#include "shell/GameLayer.h"

namespace sugarplum {

namespace {
constexpr sp::Vec2 kCentre{548, 320};
} // namespace

void StepReward::build(GameLayer& layer, Options options) {
    m_coins.build(layer, {.platePosition = layer.coinPlatePosition(), .font = layer.coinFont()});
    if (options.coinParticles) {
        layer.addParticles("p_coin.plist", kCentre, 50);
    }
    m_sparkle = layer.addParticles("p_done.plist", kCentre, 50);
}

void StepReward::pay(sp::Vec2 spot) {
    m_sparkle->setPosition(spot);
    MyClass::Sparking(m_sparkle, 8);
    m_coins.earn({548, 190});
}

} // namespace sugarplum
