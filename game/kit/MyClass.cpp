/*
 * Shared animations with their sounds, each started by one call and then run by the action system.
 * The calls return at once, so anything that must wait for the end belongs in a later step of the
 * same sequence. Nodes are captured as plain pointers and must outlive the actions that use them.
 * Several animations place their node at fixed coordinates, whatever its position was before.
 */
#include "kit/MyClass.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "runtime/Engine.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"
#include "services/Platform.h"

namespace sugarplum {

using namespace sp::act;

// The scales are absolute, so a node with another scale is drawn into the range 0.9 to 1.0; one
// full pulse takes 0.6 s.
void MyClass::ScaleTo(sp::Node* node) {
    node->runAction(repeatForever(sequence(scaleTo(0.3, 1.0f), scaleTo(0.3, 0.9f))));
}

void MyClass::TintTo(sp::Node* node) {
    node->runAction(tintTo(0.2, {128, 128, 128}));
}

void MyClass::TintOut(sp::Node* node) {
    node->runAction(tintTo(0.2, sp::Color::white()));
}

void MyClass::eyeOpenClose(sp::Sprite* eyes, const std::string& openImage,
                           const std::string& closedImage) {
    // Both pictures are held from the build on, so no blink loads one during play.
    sp::TextureCache& textures = eyes->engine().textures();
    // `held` is not used in the body: it keeps a reference to the texture for as long as the
    // action lives.
    auto showOpen = [eyes, openImage, held = textures.get(openImage)] {
        Animations::changetexture(eyes, openImage);
    };
    auto showClosed = [eyes, closedImage, held = textures.get(closedImage)] {
        Animations::changetexture(eyes, closedImage);
    };
    // One round lasts 1.6 s: a short look of 0.2 s between two blinks, then a long one of 1.0 s.
    eyes->runAction(
        repeatForever(sequence(call(showOpen), delay(0.2), call(showClosed), delay(0.2),
                               call(showOpen), delay(1.0), call(showClosed), delay(0.2))));
}

void MyClass::Sparking(sp::ParticleSystem* sparkle, int n) {
    Sparking(sparkle, randomPraise(n));
}

void MyClass::Sparking(sp::ParticleSystem* sparkle, std::vector<std::string> praiseLines) {
    sp::Engine& engine = sparkle->engine();
    // The list moves into the action, because the line is chosen when the sequence runs, after
    // this method has returned.
    sparkle->runAction(sequence(
        call([sparkle, lines = std::move(praiseLines), &engine] {
            sparkle->resetSystem();
            engine.audio().playEffect("m_sparking.mp3");
            // The cast makes the index unsigned and the remainder keeps it in range: 17 with ten
            // lines picks index 7. The list must not be empty, or this divides by zero.
            const std::string& line =
                lines[static_cast<std::size_t>(engine.platform().randomInt()) % lines.size()];
            // An empty entry means a sparkle without a spoken line.
            if (!line.empty()) {
                engine.audio().playEffect(line);
            }
        }),
        delay(1.0), call([sparkle] { sparkle->stopSystem(); })));
}

// With `n` = 12 the list has ten files and two empty entries, so some sparkles stay without a
// voice. `n` must be at least 1 for `Sparking`.
std::vector<std::string> MyClass::randomPraise(int n) {
    constexpr int kSharedLines = 10;
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
        lines.push_back(i <= kSharedLines ? "m_random_" + std::to_string(i) + ".mp3" : "");
    }
    return lines;
}

void MyClass::levelComplete(sp::Node* panel, sp::ParticleSystem* burst) {
    sp::Engine& engine = burst->engine();
    // The sequence runs on the burst, so the wait and the panel's entry depend on the burst
    // staying in the scene with its actions running.
    burst->runAction(sequence(call([burst, &engine] {
                                  engine.audio().playEffect("m_scene_done.mp3");
                                  burst->resetSystem();
                              }),
                              delay(3.0), call([burst, panel, &engine] {
                                  burst->stopSystem();
                                  panel->setVisible(true);
                                  // The panel drops to the centre, bounces up by 15 and settles,
                                  // 2.2 s in all; the level is unlocked as the drop begins, not
                                  // after it.
                                  panel->runAction(sequence(moveTo(1.5, {548, 320}),
                                                            moveTo(0.2, {548, 335}),
                                                            moveTo(0.5, {548, 320})));
                                  Animations::unlockScene(engine);
                              })));
}

void MyClass::coins(sp::Sprite* coin, sp::Label* countLabel, int balance) {
    coin->setVisible(true);
    // The last flight left the coin at scale 0, so it is enlarged again before each one.
    coin->setScale(2.0f);
    coin->engine().audio().playEffect("m_coin.mp3");
    coin->runAction(sequence(moveTo(0.5, {548, 580}), call([coin, countLabel, balance] {
                                 countLabel->setText(std::to_string(balance));
                                 coin->setVisible(false);
                             })));
    // Runs beside the flight and lasts the same 0.5 s, so the coin has shrunk to nothing as it
    // reaches the counter.
    coin->runAction(scaleTo(0.5, 0.0f));
}

void MyClass::buyCoins(sp::Node* dialog) {
    // The dialog restarts below the screen on each call, rises to the centre and bounces by 10.
    dialog->setPosition({548, -180});
    dialog->setVisible(true);
    dialog->engine().audio().playEffect("m_coin.mp3");
    dialog->runAction(
        sequence(moveTo(0.6, {548, 320}), moveTo(0.3, {548, 330}), moveTo(0.3, {548, 320})));
}

void MyClass::miniGameBtn(sp::Node* incoming, sp::Node* outgoing) {
    incoming->setPosition({548, 1020});
    incoming->setVisible(true);
    incoming->runAction(
        sequence(moveTo(0.7, {548, 320}), moveTo(0.2, {548, 335}), moveTo(0.2, {548, 320})));
    // This move is relative: the outgoing node drops 500 from wherever it stands and is hidden
    // only after 0.7 s, while the other is coming in.
    outgoing->runAction(
        sequence(moveBy(0.7, {0, -500}), call([outgoing] { outgoing->setVisible(false); })));
}

} // namespace sugarplum
