#include "kit/StepReward.h"

#include "kit/MyClass.h"
#include "scene/ParticleSystem.h"
#include "shell/GameLayer.h"

namespace sugarplum {

namespace {

constexpr sp::Vec2 kCentre{548, 320};

sp::ParticleSystem* addStopped(GameLayer& layer, const char* file) {
    auto* effect = layer.addChild(sp::ParticleSystem::create(layer.engine(), file), 50);
    effect->setPosition(kCentre);
    return effect;
}

} // namespace

void StepReward::build(GameLayer& layer, Options options) {
    m_coins.build(layer, {.platePosition = layer.coinPlatePosition(), .font = layer.coinFont()});
    if (options.coinParticles) {
        addStopped(layer, "p_coin.plist");
    }
    m_sparkle = addStopped(layer, "p_done.plist");
}

void StepReward::pay(sp::Vec2 spot) {
    m_sparkle->setPosition(spot);
    MyClass::Sparking(m_sparkle, 8);
    m_coins.earn({548, 190});
}

} // namespace sugarplum
