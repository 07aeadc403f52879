#pragma once

#include "base/Vec2.h"
#include "shell/Coach.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sp {
class Layer;
class Node;
class Sprite;
} // namespace sp

namespace sugarplum {

/// Play without touching: a highlight over what can be touched now (the scene's ready item and
/// its target, every button shown), moved by Tab or the arrow keys; Space or Enter taps where it
/// stands. It begins with the first Tab or arrow, so until then those keys keep their meaning.
/// Switch play scans by itself instead: the highlight steps every 1.5 s, jumps to a new step's
/// item the moment it is ready (a mouse coming up), holds while the scene is busy, and any key
/// or touch taps there.
class KeyboardPlay {
public:
    static constexpr double kScanStepSec = 1.5;
    /// The touch id the highlight taps with, apart from a finger's.
    static constexpr int kTouchId = -1;

    /// On `layer`, whose scene's own next move (the ready item and its target) `scenesMove`
    /// gives, if it has one.
    KeyboardPlay(sp::Layer& layer, std::function<std::optional<NextMove>()> scenesMove,
                 std::function<bool()> busy = {})
        : m_layer(layer), m_scenesMove(std::move(scenesMove)), m_busy(std::move(busy)) {}

    /// Starts it on its layer: its frame, the switch's listener over everything, and switch play
    /// as the store says.
    void attach();
    /// What a menu offers beside the scene's next move and the buttons (houses, dishes).
    void setChoices(std::function<std::vector<NextMove>()> choices) {
        m_choices = std::move(choices);
    }

    /// A released key (not the back key); whether keyboard play took it.
    bool keyReleased(const std::string& name);
    /// Switch play: any touch, claimed before the scene sees it, taps at the highlight.
    bool touchForSwitch();
    void setSwitchPlay(bool on);
    bool switchPlay() const { return m_switchPlay; }
    /// One frame: a pending tap is made, the highlight follows what it stands on, the scan steps.
    void step(double dt);
    /// The highlight, once shown (for tests and dumps); null before.
    sp::Sprite* highlight() const { return m_ring; }

private:
    struct Spot {
        const sp::Node* node = nullptr;
        sp::Vec2 point;
        /// How large the ring is drawn around it, in points.
        float size = 120.0f;
        /// The scene's own next move: where the highlight starts.
        bool first = false;
    };

    std::optional<NextMove> scenesMove() const;
    std::vector<Spot> spots() const;
    void moveBy(int steps);
    /// Puts the highlight on `spot`, the scan's wait starting again.
    void showAt(const Spot& spot);
    /// Puts the highlight on `spot` as it moves.
    void place(const Spot& spot);
    bool isCurrent(const Spot& spot) const;
    void tapHere();

    sp::Layer& m_layer;
    std::function<std::optional<NextMove>()> m_scenesMove;
    std::function<std::vector<NextMove>()> m_choices;
    /// Whether the scene is busy with a timeline of its own; none: never.
    std::function<bool()> m_busy;
    bool m_active = false;
    bool m_switchPlay = false;
    std::optional<Spot> m_current;
    bool m_tapPending = false;
    /// Its own tap is under way: the switch's listener lets it through.
    bool m_tapping = false;
    double m_scanSec = 0.0;
    const sp::Node* m_lastStepItem = nullptr;
    bool m_lastHeld = false;
    sp::Sprite* m_ring = nullptr;
};

} // namespace sugarplum
