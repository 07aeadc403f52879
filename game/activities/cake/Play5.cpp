#include "activities/cake/Play5.h"

#include "activities/cake/Play5Phases.h"
#include "kit/Draggable.h"
#include "runtime/Engine.h"
#include "scene/Sprite.h"
#include "services/SettingsStore.h"
#include "shell/Places.h"
#include "shell/SettingsKeys.h"

#include <iterator>

namespace sugarplum {

std::unique_ptr<sp::Scene> Play5::createScene(sp::Engine& engine) {
    return createSceneWith<Play5>(engine);
}

bool Play5::build() {
    m_completion.build(
        *this, {.playAgain = Place::Cake, .next = Place::Kitchen, .resetKey = keys::kCakePart});
    buildKitchen();
    // Any other stored value builds only the kitchen; the back key is the way out.
    using Maker = std::unique_ptr<Phase> (*)(Play5&);
    constexpr Maker kMakers[] = {&makeMixing, &makeBaking, &makeDecorating};
    const int stored = engine().store().getInt(keys::kCakePart, 0);
    if (stored >= 0 && stored < static_cast<int>(std::size(kMakers))) {
        m_phase = kMakers[stored](*this);
    }
    buildOverlays();
    return true;
}

void Play5::buildKitchen() {
    addSprite("p5_bg.jpg", {548, 320}, -1);
    // The oven stands on the table, so the table goes under it; the kitchen front frames
    // the oven and its door.
    addSprite("p3_table.png", {548, 320}, 0);
    addSprite("p5_oven.png", {510, 290}, 0);
    m_ovenDoor = addSprite("p5_oven_door_1.png", {510, 290}, 0);
    addSprite("p5_bg_front.jpg", {548, 320}, 0);
}

void Play5::buildOverlays() {
    m_reward.build(*this);
    m_completion.buildBurst();
}

void Play5::coinReward(sp::Vec2 spot) {
    m_reward.pay(spot);
}

void Play5::startPhase(CakePhase next) {
    engine().store().setInt(keys::kCakePart, static_cast<int>(next));
    stopAllEffects();
    goTo(&Play5::createScene);
}

bool Play5::onTouchBegan(const sp::Touch& touch) {
    if (m_phase) {
        m_phase->touchBegan(touch.location);
    }
    return true; // every touch is claimed, whatever it hits
}

void Play5::onTouchMoved(const sp::Touch& touch) {
    if (m_phase) {
        m_phase->touchMoved(touch.location);
    }
}

void Play5::onTouchEnded(const sp::Touch& touch) {
    if (m_phase) {
        m_phase->touchEnded(touch.location);
    }
}

} // namespace sugarplum
