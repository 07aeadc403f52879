#pragma once

#include <SDL.h>

namespace sp::sdl {

/// F11's fullscreen: the whole design area stretched over the display, and back to the window
/// as it was. Under a window manager that is SDL's desktop fullscreen; without one (a kiosk
/// session) nobody would carry that out, so the window itself goes borderless over the
/// display's bounds.
class Fullscreen {
public:
    void toggle(SDL_Window* window);
    bool isOn() const { return m_mode != Mode::Off; }

    /// Whether a window manager frames `window`: it then reports the frame's borders.
    static bool isManaged(SDL_Window* window);

private:
    enum class Mode { Off, Desktop, Covering };

    Mode m_mode = Mode::Off;
    SDL_Rect m_windowed{0, 0, 0, 0};
};

} // namespace sp::sdl
