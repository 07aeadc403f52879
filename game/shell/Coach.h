#pragma once

#include "base/Vec2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sp {
class Layer;
class Node;
class Sprite;
} // namespace sp

namespace sugarplum {

/// What the child should do next, as the scene sees it now.
struct NextMove {
    enum class Gesture {
        /// From the item to `target`.
        Drag,
        /// On the item.
        Tap,
        /// Back and forth over `target` (the cream over the cake).
        Rub,
    };

    /// What to touch; none while the step waits for one (no mouse is up yet): the wait goes on,
    /// the line may be said, the wiggle and the hand wait for the item.
    sp::Node* item = nullptr;
    /// Where a drag ends or a rub goes, in the layer's coordinates; where a tap goes if given
    /// (else on the item).
    std::optional<sp::Vec2> target{};
    Gesture gesture = Gesture::Drag;
    /// The spoken how-to line ("Put the water in the pot!"); empty says nothing.
    std::string howToLine{};
    /// The step this move belongs to, when its item changes within it (each mouse of the mice
    /// game); none: the item is the step. A new step starts the wait and its lines again.
    const void* step = nullptr;
    /// The item is lifted and waits for its target: the target is what to touch next.
    bool held = false;
};

/// A hint that grows while the child waits: with a step ready and no touch, its how-to line
/// after 3.0 s (again every 12.0 s, three times a step at most), the item wiggling from 4.0 s,
/// a pointing hand showing the gesture from 8.0 s. Any touch takes the hint away and starts the
/// wait again. The wait stands still while the scene's input is locked (a timeline moving items,
/// a dialog, a fade), so only real idleness counts.
class Coach {
public:
    static constexpr double kLineAfterSec = 3.0;
    static constexpr double kLineRepeatSec = 12.0;
    static constexpr int kLinesPerStep = 3;
    static constexpr double kWiggleAfterSec = 4.0;
    static constexpr double kHandAfterSec = 8.0;

    /// `busy` says when the layer's own timelines, a dialog or the like hold the child's input.
    explicit Coach(sp::Layer& layer, std::function<bool()> busy = {})
        : m_layer(layer), m_busy(std::move(busy)) {}

    /// Starts it on its layer: a frame that steps it and takes the hint away on any touch or
    /// key, a button's too.
    void attach();

    /// What is ready now; none (or an empty function) gives no hint, as in a finished scene.
    void setSource(std::function<std::optional<NextMove>()> source) {
        m_source = std::move(source);
    }
    /// What is ready now, as the source says.
    std::optional<NextMove> nextMove() const { return m_source ? m_source() : std::nullopt; }
    /// A finger touched the screen.
    void touched();
    /// Takes any hint away and forgets the step: for a scene that stops its frame (game over).
    void reset();
    /// One frame of `dt` seconds.
    void step(double dt);
    /// The hand, once shown (for tests and dumps); null before.
    sp::Sprite* hand() const { return m_hand; }

private:
    void clear();
    void startHand(const NextMove& move);
    void wiggle(sp::Node* item);

    std::uint64_t inputsSoFar() const;

    sp::Layer& m_layer;
    std::function<bool()> m_busy;
    std::function<std::optional<NextMove>()> m_source;
    std::uint64_t m_inputsSeen = 0;
    /// The step being waited on, its item now, and how long the child has left it.
    const void* m_step = nullptr;
    sp::Node* m_item = nullptr;
    double m_idleSec = 0.0;
    int m_linesSaid = 0;
    double m_nextLineSec = kLineAfterSec;
    bool m_wiggling = false;
    /// The wiggle's turn now on the item, taken off again when the hint goes.
    double m_wiggleApplied = 0.0;
    sp::Sprite* m_hand = nullptr;
    bool m_handShown = false;
};

} // namespace sugarplum
