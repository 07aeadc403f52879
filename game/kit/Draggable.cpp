/*
 * Turns a scene's touches into picking, dragging and delivering items. A pick marks the item held
 * and locks input; after that touchMoved or touchEnded passes it to deliver or sendHome, or a
 * short touch passes it to lift. For a tapped item, m_lifted and m_travelling carry the state from
 * one touch to the next: lift, place, the travel, then deliver or lift again. The lock stays on
 * throughout; sendHome releases it on arrival, while after a delivery the scene's own step must,
 * for instance through highlightNextStep.
 */
#include "kit/Draggable.h"

#include "action/Actions.h"
#include "kit/MyClass.h"
#include "scene/Sprite.h"
#include "shell/GameLayer.h"

namespace sugarplum {

namespace {

/// The warm light a lifted item glows with.
constexpr sp::Color kLiftGlow{255, 236, 150};

} // namespace

// The sprite must already stand at its home, because its position is copied here. The hit
// rectangle is a copy as well, so moving or pulsing the sprite later does not change where it can
// be picked.
Draggable::Draggable(sp::Sprite* sprite, sp::Rect dropRect, const Draggable* predecessor,
                     DraggableDef def)
    : m_sprite(sprite), m_home(sprite->position()), m_dropRect(dropRect),
      m_predecessor(predecessor), m_def(def) {
    if (m_def.hitRectAtBuild) {
        takeHitRect();
    }
}

void Draggable::takeHitRect() {
    m_hitRect = m_sprite->boundingBox();
    m_hasHitRect = true;
}

bool Draggable::canPick(sp::Vec2 point) const {
    return m_hasHitRect && m_hitRect.contains(point) && !m_held && !m_done &&
           (!m_predecessor || m_predecessor->done()) && (!readyWhen || readyWhen());
}

Draggable& DragBoard::add(sp::Sprite* sprite, sp::Rect dropRect, const Draggable* predecessor,
                          DraggableDef def) {
    // Each item has its own allocation, so the returned reference and the predecessor pointers
    // stay valid when the vector grows.
    m_items.push_back(std::make_unique<Draggable>(sprite, dropRect, predecessor, def));
    return *m_items.back();
}

bool DragBoard::touchBegan(sp::Vec2 point) {
    if (m_travelling) {
        // Nothing to do until it is there; the touch is spent.
        m_placingTouch = true;
        return true;
    }
    // This comes before the loop because the pick that led to the lift still holds the input lock,
    // and the loop would skip every item.
    if (m_lifted) {
        Draggable& item = *m_lifted;
        m_lifted = nullptr;
        m_placingTouch = true;
        place(item, point);
        return true;
    }
    for (auto& item : m_items) {
        // The first pick locks input, so later items are not picked by the same touch.
        if (m_layer.isInputLocked() || !item->canPick(point)) {
            continue;
        }
        m_layer.playEffect("m_select.mp3");
        item->m_held = true;
        item->m_delivered = false;
        m_layer.setInputLock(true);
        sp::Sprite* sprite = item->m_sprite;
        // The actions go first, or a running pulse would overwrite the scale set next.
        sprite->stopAllActions();
        sprite->setScale(1.0f);
        sprite->setRotation(0.0f);
        // Stopping its actions could cut its un-greying short and leave it grey for good.
        sprite->setColor(sp::Color::white());
        if (item->onPicked) {
            item->onPicked();
        }
        m_pickPoint = point;
        m_pickSec = m_layer.clockSec();
        return true;
    }
    return false;
}

void DragBoard::touchMoved(sp::Vec2 point) {
    if (m_placingTouch || m_lifted) {
        return;
    }
    for (auto& item : m_items) {
        if (!item->m_held) {
            continue;
        }
        item->m_sprite->setPosition(point + item->m_def.fingerOffset);
        // The order of the tests matters: onOverTarget is called only for an undelivered item with
        // the finger on its target, so a rub counts no other moves.
        if (item->m_def.delivery == DraggableDef::Delivery::OnMove && !item->m_delivered &&
            item->dropsAt(point) && (!item->onOverTarget || item->onOverTarget())) {
            deliver(*item);
        }
        return;
    }
}

void DragBoard::touchEnded(sp::Vec2 point) {
    if (m_placingTouch) {
        m_placingTouch = false;
        return;
    }
    if (m_lifted) {
        return;
    }
    for (auto& item : m_items) {
        if (!item->m_held) {
            continue;
        }
        // The tap test comes first, so a quick touch lifts even an on-release item whose drop
        // rectangle is under the finger. An item already delivered but still held is not lifted
        // again.
        if (isTap(m_layer, m_pickPoint, m_pickSec, point) && !item->m_delivered) {
            lift(*item);
            return;
        }
        if (item->m_def.delivery == DraggableDef::Delivery::OnRelease && item->dropsAt(point)) {
            deliver(*item);
        } else {
            // An on-move item that is still held ends up here even inside its drop rectangle, for
            // instance when its rubbing is unfinished.
            sendHome(*item);
        }
        return;
    }
}

std::optional<NextMove> DragBoard::nextMove() const {
    const auto moveOf = [](const Draggable& item) {
        return NextMove{.item = item.m_sprite,
                        .target = item.m_dropRect.center(),
                        .gesture =
                            item.onOverTarget ? NextMove::Gesture::Rub : NextMove::Gesture::Drag,
                        .howToLine = item.howToLine};
    };
    // A lifted item waits for its target before anything else, and so does one on its way.
    if (m_lifted || m_travelling) {
        NextMove move = moveOf(m_lifted ? *m_lifted : *m_travelling);
        move.held = true;
        return move;
    }
    // The tests match canPick without the touch point. The input lock is not consulted, so a hint
    // can name an item that cannot be picked just yet.
    for (const auto& item : m_items) {
        if (!item->m_hasHitRect || item->m_held || item->m_done ||
            (item->m_predecessor && !item->m_predecessor->done()) ||
            (item->readyWhen && !item->readyWhen())) {
            continue;
        }
        return moveOf(*item);
    }
    return std::nullopt;
}

void DragBoard::lift(Draggable& item) {
    m_lifted = &item;
    glow(item.m_sprite);
}

bool isTap(const GameLayer& layer, sp::Vec2 from, double fromSec, sp::Vec2 to) {
    return (to - from).length() <= DragBoard::kTapSlopPoints &&
           layer.clockSec() - fromSec <= DragBoard::kTapMaxSec + 1e-9;
}

void glow(sp::Sprite* sprite) {
    sprite->runAction(sp::act::repeatForever(sp::act::sequence(
        sp::act::tintTo(0.4, kLiftGlow), sp::act::tintTo(0.4, sp::Color::white()))));
}

void stopGlow(sp::Sprite* sprite) {
    sprite->stopAllActions();
    sprite->setColor(sp::Color::white());
}

void DragBoard::place(Draggable& item, sp::Vec2 point) {
    // The glow repeats forever, so it has to be stopped here or it would go on during the travel
    // and after it.
    stopGlow(item.m_sprite);
    if (!item.dropsAt(point)) {
        sendHome(item);
        return;
    }
    m_travelling = &item;
    item.m_sprite->runAction(sp::act::sequence(
        sp::act::moveTo(kTravelSec, point + item.m_def.fingerOffset), sp::act::call([this, &item] {
            m_travelling = nullptr;
            if (!item.onOverTarget) {
                deliver(item);
                return;
            }
            // If onOverTarget needs 25 calls, the first two taps use 10 each and lift the item
            // again, and the third delivers it on its fifth call.
            for (int move = 0; move < kRubMovesPerTap; ++move) {
                if (item.onOverTarget()) {
                    deliver(item);
                    return;
                }
            }
            lift(item);
        })));
}

// The flags are set before onDelivered runs, so the step already sees the item as done and may
// call letGo or setDone without being overruled.
void DragBoard::deliver(Draggable& item) {
    item.m_delivered = true;
    if (!item.m_def.heldThroughDelivery) {
        item.m_held = false;
    }
    if (item.m_def.doneOnDelivery) {
        item.m_done = true;
    }
    if (item.onDelivered) {
        item.onDelivered();
    }
}

void DragBoard::sendHome(Draggable& item) {
    if (item.m_def.releaseStopsEffects) {
        m_layer.stopAllEffects();
    }
    // The item stops following the finger at once, but input stays locked until it is home, so
    // nothing else can be picked on the way.
    item.m_held = false;
    // An item may have been turned while held (a cream bag over the cake).
    item.m_sprite->setRotation(0.0f);
    item.m_sprite->runAction(
        sp::act::sequence(sp::act::moveTo(item.m_def.returnSec, item.m_home), sp::act::call([&] {
                              if (item.onReturned) {
                                  item.onReturned();
                              }
                              m_layer.setInputLock(false);
                          })));
}

// The hit rectangle is taken after the move, where the item can be touched. The home is not
// changed: an item built off screen goes back there unless the scene calls setHome.
void slideIn(GameLayer& layer, Draggable& item, sp::Vec2 by) {
    item.sprite()->runAction(
        sp::act::sequence(sp::act::moveBy(1.0, by), sp::act::call([&layer, &item] {
                              layer.playEffect("m_adjust.mp3");
                              item.takeHitRect();
                              MyClass::ScaleTo(item.sprite());
                              layer.setInputLock(false);
                          })));
}

// This takes over onPicked and onReturned, so a scene that assigns either one afterwards loses
// that half of the lid's behaviour.
Draggable& withLid(Draggable& item, sp::Sprite* lid) {
    item.onPicked = [lid] {
        lid->setVisible(false);
        lid->stopAllActions();
        // As for the item: a pick as it lights up would leave the lid grey for good.
        lid->setColor(sp::Color::white());
    };
    item.onReturned = [sprite = item.sprite(), lid] {
        MyClass::ScaleTo(sprite);
        lid->setVisible(true);
        MyClass::ScaleTo(lid);
    };
    return item;
}

void highlightNextStep(GameLayer& layer, std::initializer_list<sp::Node*> items) {
    layer.playEffect("m_adjust.mp3");
    for (sp::Node* item : items) {
        MyClass::ScaleTo(item);
        MyClass::TintOut(item);
    }
    layer.setInputLock(false);
}

} // namespace sugarplum
