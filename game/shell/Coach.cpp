/*
 * Gives an idle child a growing hint: a spoken line, then a wiggle on the item, then a moving
 * hand. attach() schedules a frame that takes the hint away on new input and then calls step().
 * That asks the source for the move afresh, compares it with the remembered step and item, and
 * adds up the idle time that decides which hints are due.
 */
#include "shell/Coach.h"

#include "action/Actions.h"
#include "runtime/Engine.h"
#include "runtime/InputDispatcher.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "services/AudioEngine.h"

#include <cmath>
#include <numbers>

namespace sugarplum {

using namespace sp::act;

namespace {

/// Above everything a scene draws, below the panels' dims.
constexpr int kHandZ = 900;
/// A wiggle: 0.8 s of swinging, 8 degrees each way at 2.5 swings a second, then 1.2 s still.
constexpr double kWiggleCycleSec = 2.0;
constexpr double kWiggleSwingSec = 0.8;
constexpr double kWiggleDegrees = 8.0;
constexpr double kWiggleHz = 2.5;

double wiggleAngle(double sinceSec) {
    const double t = std::fmod(sinceSec, kWiggleCycleSec);
    if (t >= kWiggleSwingSec) {
        return 0.0;
    }
    // Two whole swings fit in the 0.8 s, so the sine is back near zero when the still part begins.
    // At t = 0.1 it peaks, giving 8 degrees.
    return kWiggleDegrees * std::sin(2.0 * std::numbers::pi * kWiggleHz * t);
}

/// Where `node` stands in the layer's coordinates (the layer sits at the scene's origin).
sp::Vec2 placeOf(const sp::Node& node) {
    const sp::Node* parent = node.parent();
    return parent ? parent->nodeToWorld().apply(node.position()) : node.position();
}

} // namespace

void Coach::attach() {
    m_inputsSeen = inputsSoFar();
    constexpr float kFrameSec = 1.0f / 60.0f;
    m_layer.schedule(
        [this](float dt) {
            if (const std::uint64_t inputs = inputsSoFar(); inputs != m_inputsSeen) {
                m_inputsSeen = inputs;
                touched();
            }
            step(dt);
        },
        kFrameSec);
}

std::uint64_t Coach::inputsSoFar() const {
    return m_layer.engine().input().touchesBegun() + m_layer.engine().input().keysReleased();
}

// m_linesSaid is kept, so a touch restarts the wait but earns the step no more than its three
// lines.
void Coach::touched() {
    clear();
    m_idleSec = 0.0;
    m_nextLineSec = kLineAfterSec;
}

void Coach::reset() {
    clear();
    m_step = nullptr;
    m_item = nullptr;
}

void Coach::step(double dt) {
    const std::optional<NextMove> move = m_source ? m_source() : std::nullopt;
    if (!move) {
        reset();
        return;
    }
    const void* step = move->step ? move->step : move->item;
    if (step != m_step) {
        // A new step: its own wait and its own three lines.
        reset();
        m_step = step;
        m_idleSec = 0.0;
        m_linesSaid = 0;
        m_nextLineSec = kLineAfterSec;
    }
    if (move->item != m_item) {
        // clear() takes the wiggle off the old m_item, so it has to come before the new one is
        // stored.
        clear();
        m_item = move->item;
    }
    // Waiting for its own timelines or for a fade, the child is not idle.
    if ((m_busy && m_busy()) || m_layer.engine().director().isTransitioning()) {
        // The idle time freezes here instead of starting again: a wait of 3.5 s goes on from 3.5
        // s.
        return;
    }
    m_idleSec += dt;

    // The 1e-9 absorbs rounding in the summed frame times. A line counts only when playUnlessVoice
    // returns true; otherwise the next frame tries again. One held up until 5.0 s repeats at 17.0
    // s.
    if (m_linesSaid < kLinesPerStep && m_idleSec + 1e-9 >= m_nextLineSec &&
        !move->howToLine.empty() && m_layer.engine().audio().playUnlessVoice(move->howToLine)) {
        ++m_linesSaid;
        m_nextLineSec = m_idleSec + kLineRepeatSec;
    }
    if (!m_item) {
        return;
    }
    if (m_idleSec + 1e-9 >= kWiggleAfterSec) {
        wiggle(m_item);
    }
    if (!m_handShown && m_idleSec + 1e-9 >= kHandAfterSec) {
        startHand(*move);
    }
}

void Coach::wiggle(sp::Node* item) {
    // Added to the item's own turn, so a rocking item keeps rocking under it.
    const double angle = wiggleAngle(m_idleSec - kWiggleAfterSec);
    // Only the change since the last frame is added: going from 5 to 8 degrees turns the item by
    // 3.
    item->setRotation(item->rotation() + static_cast<float>(angle - m_wiggleApplied));
    m_wiggleApplied = angle;
    m_wiggling = true;
}

void Coach::clear() {
    if (m_wiggling && m_item) {
        m_item->setRotation(m_item->rotation() - static_cast<float>(m_wiggleApplied));
    }
    m_wiggling = false;
    m_wiggleApplied = 0.0;
    if (m_hand) {
        m_hand->stopAllActions();
        m_hand->setVisible(false);
    }
    m_handShown = false;
}

void Coach::startHand(const NextMove& move) {
    if (!m_hand) {
        m_hand = m_layer.addChild(sp::Sprite::create(m_layer.engine(), "c_hand.png"), kHandZ);
        // The fingertip is the point the hand shows.
        m_hand->setAnchor({0.31f, 0.96f});
    }
    m_handShown = true;
    const sp::Vec2 from = placeOf(*move.item);
    const sp::Vec2 to = move.target.value_or(from);
    sp::Sprite* hand = m_hand;
    hand->stopAllActions();
    hand->setVisible(true);
    hand->setOpacity(255);
    hand->setScale(1.0f);
    switch (move.gesture) {
    case NextMove::Gesture::Drag:
        hand->setPosition(from);
        // The move and the fade leave the hand at the target and transparent, so each 2.4 s round
        // first puts it back.
        hand->runAction(repeatForever(sequence(call([hand, from] {
                                                   hand->setPosition(from);
                                                   hand->setOpacity(255);
                                               }),
                                               scaleTo(0.2, 0.85f), moveTo(1.2, to),
                                               scaleTo(0.2, 1.0f), fadeOut(0.3), delay(0.5))));
        break;
    case NextMove::Gesture::Tap:
        hand->setPosition(to);
        hand->runAction(
            repeatForever(sequence(scaleTo(0.2, 0.85f), scaleTo(0.2, 1.0f), delay(0.8))));
        break;
    case NextMove::Gesture::Rub:
        hand->setPosition(to);
        // The moves add up to zero (40 - 80 + 40), so the hand does not drift over the rounds.
        hand->runAction(repeatForever(
            sequence(moveBy(0.3, {40, 0}), moveBy(0.6, {-80, 0}), moveBy(0.3, {40, 0}))));
        break;
    }
}

} // namespace sugarplum
