#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "shell/Coach.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sp {
class Node;
class Sprite;
} // namespace sp

namespace sugarplum {

class GameLayer;

/// How one draggable item differs from the plain cooking ingredient.
struct DraggableDef {
    enum class Delivery {
        /// The moment the finger enters the drop rectangle (cooking games, the lighter).
        OnMove,
        /// Where the finger lifts (the table objects).
        OnRelease,
    };

    /// Where the sprite is drawn while held, from the finger; the drop test stays at the finger.
    sp::Vec2 fingerOffset{0, 0};
    Delivery delivery = Delivery::OnMove;
    /// How long the way back home takes after a release away from the drop rectangle.
    double returnSec = 1.0;
    /// Whether such a release stops all sound effects (the pick sound among them).
    bool releaseStopsEffects = true;
    /// Whether the delivery marks the item done; otherwise its step does it later (`setDone`).
    bool doneOnDelivery = true;
    /// Whether the hit rectangle is the bounding box at build; otherwise the item cannot be
    /// picked until `takeHitRect` (an item that slides in first).
    bool hitRectAtBuild = true;
    /// Whether an on-move delivery leaves the item following the finger until its step lets it
    /// go (`letGo`); a release before that still sends it home (the lighter at the candle).
    bool heldThroughDelivery = false;
};

/// An item the child drags: its sprite, home, hit rectangle, drop rectangle and held and done
/// flags, with the scene's own moments as calls. Made by `DragBoard::add`.
class Draggable {
public:
    Draggable(sp::Sprite* sprite, sp::Rect dropRect, const Draggable* predecessor,
              DraggableDef def);

    sp::Sprite* sprite() const { return m_sprite; }
    bool held() const { return m_held; }
    bool done() const { return m_done; }
    void setDone(bool done) { m_done = done; }
    /// Where a release away from the drop rectangle sends it; the build position by default.
    void setHome(sp::Vec2 home) { m_home = home; }
    /// Takes the sprite's bounding box as it stands now as the hit rectangle.
    void takeHitRect();
    void setDropRect(sp::Rect rect) { m_dropRect = rect; }
    /// Stops it following the finger; the finger's lift then does nothing to it.
    void letGo() { m_held = false; }

    /// Whether a touch beginning at `point` may pick it, the scene's input lock aside.
    bool canPick(sp::Vec2 point) const;
    bool dropsAt(sp::Vec2 finger) const { return m_dropRect.contains(finger); }

    /// What the voice says to a child who waits on this item ("Put the water in the pot!").
    std::string howToLine;
    /// A condition of the scene's beside the predecessor, for a step that is no item (an egg
    /// cracked before the milk); none: the predecessor alone decides.
    std::function<bool()> readyWhen;
    /// The scene's extras when the item is picked (a lid hidden), after the shared steps.
    std::function<void()> onPicked;
    /// Each move with the finger in the drop rectangle, for an item rubbed over its target (a
    /// cream bag): whether it is delivered now. None: the first such move delivers it.
    std::function<bool()> onOverTarget;
    /// The delivery animation; the input lock stays on, so its last call releases it.
    std::function<void()> onDelivered;
    /// At the end of the way back, just before the input lock is released (the pulse again).
    std::function<void()> onReturned;

private:
    friend class DragBoard;

    sp::Sprite* m_sprite;
    sp::Vec2 m_home;
    sp::Rect m_hitRect;
    bool m_hasHitRect = false;
    sp::Rect m_dropRect;
    const Draggable* m_predecessor;
    DraggableDef m_def;
    bool m_held = false;
    /// Delivered since it was picked: a hold through the delivery delivers once.
    bool m_delivered = false;
    bool m_done = false;
};

/// The drag-and-drop of one scene: its items in the order a touch tries them, and the scene's
/// one input lock. A pick plays "m_select.mp3", locks input and holds the item still at scale
/// 1.0, unturned; the item follows the finger; a delivery leaves input locked for its step; a
/// release away from the target sends it home upright and unlocks input when it is there.
///
/// A tap (a touch ending within 12 points of where it began and within 0.4 s) lifts the item
/// instead: it glows, held where it is, and the next touch decides. On its drop rectangle the
/// item travels there and is delivered as a drop there would be; an item rubbed over its target
/// counts the tap as ten rubbing moves and stays lifted until delivered; anywhere else the item
/// goes home.
class DragBoard {
public:
    explicit DragBoard(GameLayer& layer) : m_layer(layer) {}

    /// Adds an item standing at its home; `predecessor` must be done before it can be picked.
    Draggable& add(sp::Sprite* sprite, sp::Rect dropRect, const Draggable* predecessor = nullptr,
                   DraggableDef def = {});

    /// Picks the first item the touch may pick, if any; false when none was picked.
    bool touchBegan(sp::Vec2 point);
    void touchMoved(sp::Vec2 point);
    void touchEnded(sp::Vec2 point);

    /// The first item ready to be picked, as a hint: dragged (or rubbed) onto its target.
    std::optional<NextMove> nextMove() const;
    /// The item a tap has lifted, waiting for the touch that places it; null if none.
    const Draggable* lifted() const { return m_lifted; }

    static constexpr float kTapSlopPoints = 12.0f;
    static constexpr double kTapMaxSec = 0.4;
    static constexpr double kTravelSec = 0.4;
    /// An item rubbed over its target takes a tap on the target as this many moves.
    static constexpr int kRubMovesPerTap = 10;

private:
    void deliver(Draggable& item);
    void sendHome(Draggable& item);
    void lift(Draggable& item);
    /// The touch after a tap: the lifted item travels to `point` on its target, or goes home.
    void place(Draggable& item, sp::Vec2 point);

    GameLayer& m_layer;
    std::vector<std::unique_ptr<Draggable>> m_items;
    /// Where and when the touch holding an item began, to tell a tap from a drag.
    sp::Vec2 m_pickPoint;
    double m_pickSec = 0.0;
    Draggable* m_lifted = nullptr;
    Draggable* m_travelling = nullptr;
    /// The touch that placed a lifted item: its moves and end are its own no more.
    bool m_placingTouch = false;
};

/// An item waiting off screen slides in by `by` in 1.0 s and is ready: "m_adjust.mp3", its
/// hit rectangle taken where it stops, its pulse, and the input lock released.
void slideIn(GameLayer& layer, Draggable& item, sp::Vec2 by);

/// Gives `item` its `lid`: the lid comes off with the pick, and is back on, pulsing with the
/// item, once the item is home again. Returns `item`.
Draggable& withLid(Draggable& item, sp::Sprite* lid);

/// Whether a touch that began at `from`, `fromSec` on `layer`'s clock, and ends at `to` now
/// is a tap: within 12 points of where it began and within 0.4 s.
bool isTap(const GameLayer& layer, sp::Vec2 from, double fromSec, sp::Vec2 to);

/// The warm glow of an item a tap has lifted, until `stopGlow`.
void glow(sp::Sprite* sprite);
void stopGlow(sp::Sprite* sprite);

/// The next step is ready: "m_adjust.mp3", the pulse and the grey lifted on each of `items`,
/// and the input lock released.
void highlightNextStep(GameLayer& layer, std::initializer_list<sp::Node*> items);

} // namespace sugarplum
