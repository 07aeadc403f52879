#pragma once

#include <vector>

namespace sp {

class Node;
class Overlay;
struct InputEvent;

/// The overlays of one engine, by layer (the higher on top; the latest added on top within a
/// layer). A backend hands each input to `take` first, lets time pass with `advance` at every
/// frame, and runs the game's frame only while `holdsGame` is false; the director draws every
/// shown overlay over the game.
class Overlays {
public:
    /// The grown-ups' gate sits over every other overlay.
    static constexpr int kGateLayer = 100;

    void add(Overlay& overlay, int layer = 0);
    void remove(Overlay& overlay);

    /// The topmost overlay shown; null when none is.
    Overlay* top() const;
    bool holdsGame() const { return top() != nullptr; }
    /// Whether a shown overlay took `event` (touches and keys; the window going away and coming
    /// back still reach the game).
    bool take(const InputEvent& event);
    /// Lets every overlay's clock run by `seconds`.
    void advance(double seconds);
    /// What to draw over the game now, bottom first.
    std::vector<Node*> drawn() const;

private:
    struct Entry {
        Overlay* overlay;
        int layer;
    };
    std::vector<Entry> m_overlays;
};

} // namespace sp
