// Phase 2 of the cake, decorating: the cream bag is rubbed over the cake, each move over the pan
// thickening the cream, until the cream is opaque; then the cherries go on top, and the done
// button opens the completion panel.

#include "activities/cake/Play5Phases.h"

#include "action/Actions.h"
#include "kit/Animations.h"
#include "kit/MyClass.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace sugarplum {

using namespace sp::act;

namespace {

/// Opacity each move of the cream bag over the pan adds, and where the cream counts as done.
constexpr int kCreamPerMove = 2;
constexpr int kCreamDone = 221;

class Decorating final : public Play5::Phase {
public:
    explicit Decorating(Play5& layer) : Phase(layer) {
        build();
        makeDraggable();
    }

private:
    void build();
    void makeDraggable();
    /// One move of the cream bag over the pan; true once the cream is opaque.
    bool addCream();
    void creamDone();
    void cherriesOn();

    /// The cream layer's opacity; kept when the bag is let go early.
    int m_cream = 0;
    sp::Sprite* m_panSprite = nullptr;
    sp::Sprite* m_creamLayer = nullptr;
    sp::Sprite* m_creamBagSprite = nullptr;
    sp::Sprite* m_cherriesSprite = nullptr;
    Draggable* m_creamBag = nullptr;
    Draggable* m_cherries = nullptr;
};

void Decorating::build() {
    m_panSprite = m_layer.addSprite("p5_pan.png", kPanOnTable, 0);
    m_layer.addSprite("p5_pan_cake.png", kCakeInPan, 0, m_panSprite);
    m_creamLayer = m_layer.addSprite("p5_pan_cake_cream.png", kPanOnTable, 0);
    m_creamLayer->setOpacity(0);
    m_creamBagSprite = m_layer.addSprite("p5_cream.png", {818, 220}, 2);
    MyClass::ScaleTo(m_creamBagSprite);
    m_cherriesSprite = m_layer.addSprite("p5_pan_cake_cherries.png", {278, 140}, 2);
}

void Decorating::makeDraggable() {
    const sp::Rect panRect = Animations::rectSize(m_panSprite, 0, 0, 0, 0);

    // The bag is held a little above the finger, so the cream comes out under it.
    m_creamBag = &m_drag.add(m_creamBagSprite, panRect, nullptr, {.fingerOffset = {0, 30}});
    m_creamBag->onOverTarget = [this] { return addCream(); };
    m_creamBag->onDelivered = [this] { creamDone(); };
    m_creamBag->onReturned = [this] { MyClass::ScaleTo(m_creamBagSprite); };

    m_cherries = &m_drag.add(m_cherriesSprite, panRect, m_creamBag);
    m_cherries->onDelivered = [this] { cherriesOn(); };
    m_cherries->onReturned = [this] { MyClass::ScaleTo(m_cherriesSprite); };
    m_creamBag->howToLine = "m_howto_cream.mp3";
    m_cherries->howToLine = "m_howto_cherries.mp3";
    m_layer.coach().setSource([this] {
        const std::optional<NextMove> move = m_drag.nextMove();
        return move ? move : m_layer.doneButtonMove();
    });
}

bool Decorating::addCream() {
    // Tilted to pipe; it stays tilted off the cake until it is let go.
    m_creamBagSprite->setRotation(-50.0f);
    m_cream += kCreamPerMove;
    m_creamLayer->setOpacity(static_cast<std::uint8_t>(std::min(m_cream, 255)));
    return m_cream >= kCreamDone;
}

void Decorating::creamDone() {
    m_layer.stopAllEffects();
    m_cream = 255;
    m_creamLayer->setOpacity(255);
    m_layer.coinReward(kPanOnTable);
    m_creamBagSprite->setRotation(0.0f);
    m_creamBagSprite->runAction(sequence(moveBy(1.0, {700, 0}), call([this] {
                                             MyClass::ScaleTo(m_cherriesSprite);
                                             m_layer.setInputLock(false);
                                         })));
}

void Decorating::cherriesOn() {
    // From here on only the done button answers.
    m_cherriesSprite->runAction(sequence(moveTo(1.0, kPanOnTable), call([this] {
                                             m_layer.coinReward(kPanOnTable);
                                             m_layer.showDoneButton();
                                         })));
}

} // namespace

std::unique_ptr<Play5::Phase> makeDecorating(Play5& layer) {
    return std::make_unique<Decorating>(layer);
}

} // namespace sugarplum
