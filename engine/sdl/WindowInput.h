#pragma once

#include "base/Size.h"
#include "platform/InputEvent.h"
#include "sdl/EdgeSwipe.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace sp::sdl {

/// Turns the window's SDL events into the game's input: the left mouse button and fingers as
/// one touch at a time, the back keys, other keys by name, and the window going away and coming
/// back as background and foreground. Window pixels map to design points through the exact-fit
/// stretch (y up). A swipe inward from the left or right edge is the back key (see EdgeSwipe).
class WindowInput {
public:
    explicit WindowInput(Size design = {1096, 640}) : m_design(design), m_swipe(design.width) {}

    /// The window's size in the coordinates of its mouse events.
    void setWindowSize(int width, int height);
    /// Appends what `event` means to the game, if anything, to `queue`. A move directly after
    /// a move replaces it: the game sees the latest point once per frame.
    void translate(const SDL_Event& event, std::vector<InputEvent>& queue);

    /// A point in window pixels (y down) as design points, to two decimals.
    Vec2 toDesign(float x, float y) const;
    /// The name a released key has in the game and in scripts: SDL's key name in lower case,
    /// one word ("a", "space", "enter", "left_shift"); empty for keys without a name.
    static std::string keyName(SDL_Keycode key);
    bool isBackground() const { return m_background; }

private:
    enum class Source { None, Mouse, Finger };

    /// A point given as fractions of the window (fingers).
    Vec2 fractionToDesign(float fx, float fy) const;
    void touch(InputEvent::Kind kind, Vec2 point, std::vector<InputEvent>& queue);
    void goBackground(bool background, std::vector<InputEvent>& queue);

    Size m_design;
    EdgeSwipe m_swipe;
    int m_width = 1096, m_height = 640;
    Source m_source = Source::None;
    SDL_FingerID m_finger = 0;
    bool m_background = false;
};

} // namespace sp::sdl
