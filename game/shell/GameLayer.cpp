/*
 * Sets up what the game scenes share and lets them leave for another scene. init() registers
 * input, starts the keyboard play, clock and coach frames, and only then calls the scene's own
 * build(). The back key and the frame's home button take one path through onKeyReleased(), which
 * leaves by goTo(), as leaveByButton() does. m_backKeyGuard ties the two together: while it is
 * set, Back is ignored and the home button is hidden.
 */
#include "shell/GameLayer.h"

#include "action/Actions.h"
#include "scene/Menu.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "shell/Places.h"
#include "shell/PrivateMessage.h"
#include "shell/SceneRules.h"

namespace sugarplum {

namespace {
// Above every panel and dim a scene shows: the back key works there too.
constexpr int kHomeButtonZ = 10000;
} // namespace

bool GameLayer::init() {
    // className() is virtual, so this lookup belongs here and not in a constructor, where the
    // scene's override would not be reached yet.
    const SceneRules& rules = rulesFor(className());
    if (!rules.interstitial.empty()) {
        sendMessage(std::string(rules.interstitial));
    }
    sp::TouchListener listener;
    listener.swallow = true;
    listener.onBegan = [this](const sp::Touch& t) { return onTouchBegan(t); };
    listener.onMoved = [this](const sp::Touch& t) { onTouchMoved(t); };
    listener.onEnded = [this](const sp::Touch& t) { onTouchEnded(t); };
    listener.onCancelled = [this](const sp::Touch& t) { onTouchCancelled(t); };
    engine().input().addTouchListener(this, std::move(listener));
    setKeyboardEnabled(true);
    m_keyboard.attach();
    constexpr float kFrameSec = 1.0f / 60.0f;
    schedule([this](float dt) { m_clockSec += dt; }, kFrameSec);
    m_coach.attach();
    if (!build()) {
        return false;
    }
    // The place is optional: a scene whose rules give none gets no button, and m_homeButton stays
    // null.
    if (rules.homeButton) {
        addHomeButton(*rules.homeButton);
    }
    return true;
}

void GameLayer::addHomeButton(sp::Vec2 place) {
    auto* menu = addChild(sp::Menu::create(engine()), kHomeButtonZ);
    m_homeButton = menu->addButton(sp::MenuButton::create(
        engine(), {"c_btn_home.png", "c_btn_home_p.png", place, [this](sp::MenuButton*) {
                       onKeyReleased({sp::KeyCode::Back, "back"});
                   }}));
}

void GameLayer::setBackKeyGuard(bool guard) {
    m_backKeyGuard = guard;
    if (m_homeButton) {
        m_homeButton->setVisible(!guard);
    }
}

void GameLayer::onKeyReleased(const sp::KeyEvent& key) {
    // Keyboard play sees only keys coded Other; one it does not take falls through to the next
    // check and is dropped there.
    if (key.code == sp::KeyCode::Other && m_keyboard.keyReleased(key.name)) {
        return;
    }
    if (key.code != sp::KeyCode::Back || m_backKeyGuard) {
        return;
    }
    // Set before the scene change starts, so a second Back during the 1.0 s fade cannot start
    // another.
    setBackKeyGuard(true);
    const SceneRules& rules = rulesFor(className());
    playEffect("m_click.mp3");
    if (rules.backStopsEffects) {
        stopAllEffects();
    }
    goTo(sceneAt(Place::Home), rules.backCleansUp);
    runAction(
        sp::act::sequence(sp::act::delay(1.0), sp::act::call([this] { setBackKeyGuard(false); })));
}

void GameLayer::goTo(SceneFactory target, bool cleanUp, double fadeSec) {
    if (cleanUp) {
        cleanup();
    }
    // The target builds its scene before replaceScene() is entered, so with cleanUp this layer is
    // already cleaned up while the new scene is being made.
    engine().director().replaceScene(target(engine()), fadeSec);
}

void GameLayer::leaveByButton(SceneFactory target) {
    stopAllEffects();
    playEffect("m_menuClick.mp3");
    goTo(target);
}

sp::Sprite* GameLayer::addSprite(const std::string& file, sp::Vec2 position, int z,
                                 sp::Node* parent) {
    auto* sprite = (parent ? parent : this)->addChild(sp::Sprite::create(engine(), file), z);
    sprite->setPosition(position);
    return sprite;
}

sp::ParticleSystem* GameLayer::addParticles(const std::string& file, sp::Vec2 position, int z) {
    auto* effect = addChild(sp::ParticleSystem::create(engine(), file), z);
    effect->setPosition(position);
    return effect;
}

void GameLayer::playEffect(const std::string& file, bool loop) {
    engine().audio().playEffect(file, loop);
}

// The sound is dropped, not queued, when a voice is playing.
void GameLayer::playAside(const std::string& file, bool loop) {
    // A character's sound never talks over a voice line.
    if (!engine().audio().isVoicePlaying()) {
        engine().audio().playEffect(file, loop);
    }
}

void GameLayer::stopAllEffects() {
    engine().audio().stopAllEffects();
}

void GameLayer::sendMessage(const std::string& message) {
    privateMessage(engine(), message);
}

} // namespace sugarplum
