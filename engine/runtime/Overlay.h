#pragma once

namespace sp {

class Node;
struct InputEvent;

/// Engine nodes drawn over the game that hold it still while shown: no frame of the game runs,
/// so neither its actions nor its timers advance, and every touch and key goes to the overlay.
/// The window and the page both run their overlays through `Overlays`.
class Overlay {
public:
    virtual ~Overlay() = default;

    virtual bool isShown() const = 0;
    /// What is drawn over the game while shown.
    virtual Node* root() = 0;
    /// A touch or a key while shown.
    virtual void handle(const InputEvent& event) = 0;
    /// Wall-clock time passing, shown or not (`seconds` of one frame of the window or page).
    virtual void advance(double /*seconds*/) {}
};

} // namespace sp
