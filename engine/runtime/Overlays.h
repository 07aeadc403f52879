#pragma once

#include <vector>

namespace sp {

class Node;
class Overlay;
struct InputEvent;

/// The overlays of one engine, the latest added on top. A backend hands each input to `take`
/// first, runs the game's frame only while `holdsGame` is false, and draws `drawn` over it.
class Overlays {
public:
    void add(Overlay& overlay);
    void remove(Overlay& overlay);

    /// The topmost overlay shown; null when none is.
    Overlay* top() const;
    bool holdsGame() const { return top() != nullptr; }
    /// Whether a shown overlay took `event` (touches and keys; the window going away and coming
    /// back still reach the game).
    bool take(const InputEvent& event);
    /// Lets every overlay's clock run by `seconds`.
    void advance(double seconds);
    /// What to draw over the game now; null when no overlay is shown.
    Node* drawn() const;

private:
    std::vector<Overlay*> m_overlays;
};

} // namespace sp
