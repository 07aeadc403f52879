#pragma once

#include "base/Vec2.h"

namespace sp {
class Sprite;
}

namespace sugarplum {

class GameLayer;

/// The drag-and-drop's variation without a target (stickers on a page): the picked sprite is
/// lifted above the rest and follows the finger, and it stays where the finger lets it go. It
/// holds the scene's input lock from the pick to the lift.
class FreeDrag {
public:
    explicit FreeDrag(GameLayer& layer) : m_layer(layer) {}

    /// Whether a touch may begin a drag now: nothing held and input not locked.
    bool canPick() const;
    /// Lifts `sprite` to `liftedZ` and holds it.
    void pick(sp::Sprite* sprite, int liftedZ);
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
};

} // namespace sugarplum
