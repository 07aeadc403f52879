#pragma once

#include "base/Vec2.h"

#include <functional>

namespace sp {
class Sprite;
}

namespace sugarplum {

class GameLayer;

/// The drag-and-drop's variation without a target (stickers on a page): the picked sprite is
/// lifted above the rest and follows the finger, and it stays where the finger lets it go. It
/// holds the scene's input lock from the pick to the lift. A tap lifts the sprite instead, as
/// the drag board does: it glows, held, and travels to wherever the next touch begins.
class FreeDrag {
public:
    explicit FreeDrag(GameLayer& layer) : m_layer(layer) {}

    /// Whether a touch may begin a drag now: nothing held and input not locked.
    bool canPick() const;
    /// Lifts `sprite` to `liftedZ` and holds it, for a touch that began at `point`.
    void pick(sp::Sprite* sprite, int liftedZ, sp::Vec2 point);
    /// At the end of the touch that picked it: whether it was a tap, which keeps the sprite held
    /// (lifted) for the next touch.
    bool keepIfTap(sp::Vec2 point);
    /// Whether a tap has lifted the held sprite.
    bool lifted() const { return m_lifted; }
    /// Whether it is on its way after a tap; the touch that sent it moves and ends nothing.
    bool travelling() const { return m_travelling; }
    /// The lifted sprite travels to `position`; then `arrived` runs, as a release there would.
    void travelTo(sp::Vec2 position, std::function<void()> arrived);
    /// The held sprite, or null.
    sp::Sprite* held() const { return m_held; }
    /// Moves the held sprite, if any, to `position`.
    void moveTo(sp::Vec2 position);
    /// Lets the held sprite go and releases the input lock; returns it, or null when none was
    /// held.
    sp::Sprite* release();

private:
    GameLayer& m_layer;
    sp::Sprite* m_held = nullptr;
    bool m_lifted = false;
    bool m_travelling = false;
    sp::Vec2 m_pickPoint;
    double m_pickSec = 0.0;
};

} // namespace sugarplum
