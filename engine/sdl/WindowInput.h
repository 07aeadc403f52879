#pragma once

#include "base/Size.h"
#include "platform/InputEvent.h"
#include "platform/ScreenTouches.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace sp::sdl {

/// Turns the window's SDL events into the game's input: the left mouse button and fingers as
/// one touch at a time, the back keys, other keys by name, and the window going away and coming
/// back as background and foreground. Window pixels map to design points as the renderer draws
/// them (Viewport: scaled alike both ways, centred; y up). A swipe inward from the left or
/// right edge is the back key, and a touch in the margin is nothing else (see ScreenTouches).
class WindowInput {
public:
    explicit WindowInput(Size design = {1096, 640}) : m_touches(design) {}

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
    /// Minimized, or taller than wide: the game is told it went to the background, and the
    /// window shows the turn-the-device card while it is portrait.
    bool isBackground() const { return m_minimized || m_portrait; }
    bool isPortrait() const { return m_portrait; }
    /// Tells the game of a change of isBackground() since it last heard (a size set with
    /// setWindowSize outside `translate`).
    void announce(std::vector<InputEvent>& queue);

private:
    enum class Source { None, Mouse, Finger };

    /// A point given as fractions of the window (fingers), in window pixels.
    Vec2 fractionToPixels(float fx, float fy) const;
    void goBackground(bool minimized, std::vector<InputEvent>& queue);

    ScreenTouches m_touches;
    Source m_source = Source::None;
    SDL_FingerID m_finger = 0;
    bool m_minimized = false;
    bool m_portrait = false;
    /// What the game was last told.
    bool m_announced = false;
};

} // namespace sp::sdl
